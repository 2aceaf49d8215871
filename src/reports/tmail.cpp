/*
 * Copies the arguments into the message's fields. ACTIVATE builds a mail request for the platform
 * shell from the subject, the body, each recipient's address (or the name when the address is
 * empty) and each attachment's path, dropping the display names. It stores the shell's result in
 * NRETCODE.
 */
#include "reports/tmail.h"

#include "platform/shellopen.h"

namespace velt::reports {

TMAIL::TMAIL(const Args& a)
    : ARECIPIENTS(a.recipients), AORIGIN(a.origin), AFILES(a.files), CSUBJECT(a.subject), CNOTETEXT(a.noteText),
      CMSGTYPE(a.msgType), CCONVERSATIONID(a.conversationId), LRECEIPT(a.receipt), LFROMUSER(a.fromUser)
{
}

void TMAIL::ACTIVATE()
{
    platform::MailRequest m;
    m.subject = CSUBJECT;
    m.body = CNOTETEXT;
    for (const auto& r : ARECIPIENTS) m.recipients.push_back(r.second.empty() ? r.first : r.second);
    for (const auto& f : AFILES) m.attachments.push_back(f.first);
    NRETCODE = platform::shell().mail(m);
}

} // namespace velt::reports
