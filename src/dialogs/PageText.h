#pragma once
// Text that a page or a server supplied (a sign-in realm, a site name, a script's
// message), made fit for a prompt: bounded in length, without control characters
// or the bidi controls that could reorder the prompt's own words, and with break
// opportunities in long unbroken runs so that word wrap can keep the prompt
// within the screen.

#include <QString>

namespace PageText {

// At most max characters of text (then "..."), cleaned and breakable as above.
QString forPrompt(const QString& text, int max = 300);

} // namespace PageText
