#pragma once
// The one seam through which tests answer the program's questions instead of a
// person: message boxes, sign-in, certificate and permission prompts, the save
// prompt of downloads, script boxes, the page commands' dialogs and the one-line
// input prompts. While a responder is set for a kind of question, no window shows;
// the responder answers.
//
// Owner is the class that asks (it only tells the kinds apart); Signature is what
// the responder receives and returns.

#include <functional>
#include <utility>
#include <vector>

// Every kind of question that has been asked or answered in this process, so that a
// test harness can hand them all back to a person at once between tests.
class ScriptedAnswers
{
public:
    static void clearAll()
    {
        for (void (*clear)() : clearers())
            clear();
    }

private:
    template <typename, typename>
    friend class ScriptedAnswer;
    static std::vector<void (*)()>& clearers()
    {
        static std::vector<void (*)()> all;
        return all;
    }
};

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
        static const bool listed = (ScriptedAnswers::clearers().push_back([] { slot() = nullptr; }), true);
        (void)listed;
        return responder;
    }
};
