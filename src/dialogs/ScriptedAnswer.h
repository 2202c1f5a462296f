#pragma once
// The one seam through which tests answer the program's questions instead of a
// person: message boxes, sign-in, certificate and permission prompts, the save
// prompt of downloads, script boxes and the page commands' dialogs. While a
// responder is set for a kind of question, no window shows; the responder answers.
//
// Owner is the class that asks (it only tells the kinds apart); Signature is what
// the responder receives and returns.

#include <functional>
#include <utility>

template <typename Owner, typename Signature>
class ScriptedAnswer
{
public:
    using Responder = std::function<Signature>;

    static void set(Responder responder) { slot() = std::move(responder); }
    // The responder in force; empty when a person answers.
    static const Responder& get() { return slot(); }

private:
    static Responder& slot()
    {
        static Responder responder;
        return responder;
    }
};
