// The stored text of a published property: the name of an enumeration's
// value, or a set's member names joined by ","; "" for a value of another
// kind (an integer, say). A property the object does not declare fails the
// calling test.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/sysutils.h"

#include <gtest/gtest.h>

#include <string>

inline std::wstring StoredText(TPersistent* instance, const std::wstring& property) {
    std::wstring text;
    const bool found = GetPublishedValue(instance, property, [&](TReader& r) {
        if (r.NextValue() == vaIdent) {
            text = r.ReadIdent();
        } else if (r.NextValue() == vaSet) {
            for (const std::wstring& member : r.ReadSetNames()) text += (text.empty() ? L"" : L",") + member;
        } else {
            r.SkipValue();
        }
    });
    EXPECT_TRUE(found) << "no published property " << UTF8Encode(property);
    return text;
}
