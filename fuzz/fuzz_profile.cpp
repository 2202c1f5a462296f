// URL profiles (.cvp) as the browser and the profile editor read them.
#include "FuzzSupport.h"

#include "profiles/ProfileFile.h"

int FuzzOne(const uint8_t* data, size_t size)
{
    const QString file = fuzz::writeInput("work.cvp", data, size);
    ProfileFile profile(file);
    if (profile.countConverts() && profile.addresses().size() > profile.count())
        __builtin_trap(); // never more addresses than the count allows
    const QByteArray text = ProfileFile::text(profile.addresses(), ProfileFile::EmptyAddresses::Skip);
    (void)text;
    return 0;
}
