#pragma once
// The URL scheme through which page scripts ask for their alert, confirm and
// prompt boxes. A leaf header: the registration, the scheme handler and each
// page's interceptor all need the name, and none of them needs the others.

namespace ScriptDialogScheme {

inline const char* name()
{
    return "corvane-dialog";
}

} // namespace ScriptDialogScheme
