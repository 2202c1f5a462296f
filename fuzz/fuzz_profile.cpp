// URL profiles (.cvp) as the browser and the profile editor read them.
#include "FuzzSupport.h"

#include "profiles/ProfileFile.h"

int FuzzOne(const uint8_t* data, size_t size)
{
    const QString file = fuzz::writeInput("work.cvp", data, size);
    ProfileFile profile(file);
    // Never more addresses than the count allows; a count below 0 allows none
    // (it reads as a profile of no addresses, as a count of 0 does).
    if (profile.countConverts() && profile.addresses().size() > qMax(0, profile.count()))
        __builtin_trap();
    const QByteArray text = ProfileFile::text(profile.addresses(), ProfileFile::EmptyAddresses::Skip);
    (void)text;
    return 0;
}
