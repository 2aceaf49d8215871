/*
 * Maps the POPMSG kinds to their buttons, icon, Enter answer and Esc answer, and holds the
 * process-wide message box service. Also implements the scripted service that tests install.
 * ScriptedMessageBoxes::show records each request and takes the next queued answer. It replays
 * that answer's typed keys through BoxKeys, then returns the kind's initial or escape button or
 * the queued one.
 */
#include "platform/msgboxes.h"

#include "platform/typeahead.h"

#include <cstdio>

namespace velt::platform {

KindSpec kindSpec(int kind)
{
    using B = MsgButton;
    switch (kind) {
    case 1: return {true, {B::Ok}, MsgIcon::Information, B::Ok, B::Ok};
    case 2: return {true, {B::Ok, B::Cancel}, MsgIcon::Question, B::Ok, B::Cancel};
    case 3: return {true, {B::Yes, B::No, B::Cancel}, MsgIcon::Question, B::Yes, B::Cancel};
    case 4: return {true, {B::Yes, B::No}, MsgIcon::Question, B::Yes, B::No};
    case 5: return {true, {B::Yes, B::No}, MsgIcon::Question, B::No, B::No};
    case 6: return {true, {B::Ok, B::Cancel}, MsgIcon::Stop, B::Ok, B::Cancel};
    default: return {};
    }
}

namespace {
std::unique_ptr<MessageBoxes>& current()
{
    // The static starts as a scripted service with an empty queue; setMessageBoxes swaps a new
    // service into this same slot.
    static std::unique_ptr<MessageBoxes> m = std::make_unique<ScriptedMessageBoxes>();
    return m;
}
} // namespace

MessageBoxes& messageBoxes() { return *current(); }
std::unique_ptr<MessageBoxes> setMessageBoxes(std::unique_ptr<MessageBoxes> m)
{
    std::swap(current(), m);
    return m;
}

MsgButton ScriptedMessageBoxes::show(const MessageBoxRequest& r)
{
    shown_.push_back(r);
    // A box with no queued answer is printed to stderr and thrown, so the test stops at that box.
    if (queue_.empty()) {
        std::string what = "message box not scripted: kind " + std::to_string(r.kind) + ", \"" + r.title + "\": " + r.text;
        std::fprintf(stderr, "%s\n", what.c_str());
        throw ScriptError(what);
    }
    Answer a = queue_.front();
    queue_.pop_front();
    KindSpec ks = kindSpec(r.kind);
    BoxKeys keys;
    for (char c : a.typed) {
        const TypedKey k{0, 0, std::string(1, c)};
        // An Enter that BoxKeys does not consume answers with the initial button; the rest of the
        // keys and the queued button are dropped, but the answer is still used up.
        if (!keys.typed(k) && (c == '\r' || c == '\n')) {
            keys.closing();
            return ks.initial;
        }
    }
    keys.closing();
    switch (a.how) {
    case Answer::How::Initial: return ks.initial;
    case Answer::How::Escape: return ks.escape;
    case Answer::How::Button: break;
    }
    // Closed is always accepted; any other button must be one the kind shows, so Yes for kind 2
    // throws, and unknown kinds accept only Closed.
    bool offered = a.button == MsgButton::Closed;
    for (MsgButton b : ks.buttons) offered = offered || b == a.button;
    if (!offered) {
        std::string what = "scripted answer is not a button of kind " + std::to_string(r.kind) + ": " + r.text;
        std::fprintf(stderr, "%s\n", what.c_str());
        throw ScriptError(what);
    }
    return a.button;
}

} // namespace velt::platform
