#pragma once
// TMAIL: a message handed to the user's mail program, which shows it in its
// compose window (xdg-email on this platform; platform/shellopen.h).
//
//   TMAIL m({.files = {{"/tmp/x/Listino.pdf", "Listino.pdf"}}});
//   m.ACTIVATE();   // NRETCODE: 0 handed over, -1 no mail program
//   m.END();
#include <string>
#include <utility>
#include <vector>

namespace velt::reports {

class TMAIL {
public:
    using Party = std::pair<std::string, std::string>; // {name, address}
    using Attachment = std::pair<std::string, std::string>; // {path, display name}
    struct Args {
        std::string subject, noteText, msgType, conversationId;
        bool receipt = false;
        bool fromUser = true;
        Party origin;
        std::vector<Party> recipients;
        std::vector<Attachment> files;
    };
    explicit TMAIL(const Args& a);

    std::vector<Party> ARECIPIENTS;
    Party AORIGIN;
    std::vector<Attachment> AFILES;
    int NRETCODE = 0;
    std::string CSUBJECT, CNOTETEXT, CMSGTYPE, CCONVERSATIONID;
    bool LRECEIPT = false;
    bool LFROMUSER = true;

    // Hands the message over: the first recipient as main recipient, the
    // others in copy, every file attached. The result goes to NRETCODE.
    void ACTIVATE();
    // Nothing to log off from on this platform.
    void END() {}
};

} // namespace velt::reports
