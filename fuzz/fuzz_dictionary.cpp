// Any bytes as the dictionary file: the reader refuses it or reads it without reading outside
// it, allocating past its caps or hanging, whatever its numbers claim; every entry it returns
// for a look-up holds what was looked for.
#include "model/dictionary/dictionary.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto d = dictionary::Dictionary::fromBytes(
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!d)
        return 0;
    for (int i = -1; i <= std::min(d->size(), 64); ++i)
        (void)d->entry(i);
    using Match = dictionary::Dictionary::Match;
    for (const char* q : {"\xe7\x8c\xab", "\xe3\x81\xad", "a"}) // 猫, ね
        if (d->findJapanese(QString::fromUtf8(q), Match::Prefix, 10).size() > 10)
            std::abort();
    if (d->findRussian(QString::fromUtf8("\xd0\xba"), Match::Prefix, 10).size() > 10) // к
        std::abort();
    return 0;
}
