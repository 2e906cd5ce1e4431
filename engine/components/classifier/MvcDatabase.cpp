/*
 * Holds the type table's lookups, the one-entry cache in front of them, the per-letter feature
 * counts and the filing of samples under a type. The functions without a database argument reach
 * the single store through Read or Change and so take its lock themselves; those that receive an
 * MvcDatabase expect the caller to hold it. Filing stores a sample's index, not the sample, so the
 * sample arrays and the type lists have to stay in step.
 */
#include "engine/components/classifier/MvcDatabase.h"

#include "engine/lighting/legacy/LightModes.h"

#include <algorithm>
#include <atomic>

namespace
{

// Kept outside MvcDatabase: it is read and replaced without the store's lock, and a Reset of the
// store leaves it as it is.
std::atomic<int> globalMvcFeatureMask{kMvcAllFeatures};

template <std::size_t N> void CopyCut(std::array<char, N>& to, std::string_view text)
{
    // Zeroing first and copying at most N - 1 characters leaves a terminator in the field, which
    // mvc_field_text looks for: a 40-character field keeps 39.
    to.fill('\0');
    const std::size_t n = std::min(text.size(), N - 1);
    std::copy_n(text.data(), n, to.data());
}

} // namespace

void MvcSample::SetName(std::string_view text)
{
    CopyCut(name, text);
}

void MvcSample::SetType(std::string_view text)
{
    CopyCut(type, text);
}

void MvcTypeEntry::Clear()
{
    *this = MvcTypeEntry{};
}

int MvcDatabase::FindType(std::string_view type) const
{
    for (int i = 0; i < typeCount; ++i)
        if (mvc_field_text(types[static_cast<std::size_t>(i)].name) == type)
            return i;
    return -1;
}

void MvcDatabase::ClearTypes()
{
    for (MvcTypeEntry& t : types)
        t.Clear();
    typeCount = 0;
}

// Several readers can be here at once under the shared lock, so the cache has its own mutex, held
// only around the cache and not during the scan. Only hits are stored; an unknown type is scanned
// for again on each call. A cached index stays valid because Change and Reset forget it.
int ChipClassifierStore::FindTypeCached(const MvcDatabase& database, std::string_view type) const
{
    {
        std::lock_guard hold(cacheLock_);
        if (cachedIndex_ >= 0 && cachedType_ == type)
            return cachedIndex_;
    }
    const int index = database.FindType(type);
    if (index >= 0)
    {
        std::lock_guard hold(cacheLock_);
        cachedType_ = type;
        cachedIndex_ = index;
    }
    return index;
}

void ChipClassifierStore::ForgetCachedType() const
{
    std::lock_guard hold(cacheLock_);
    cachedType_.clear();
    cachedIndex_ = -1;
}

void ChipClassifierStore::Reset()
{
    std::unique_lock hold(lock_);
    database_.reset();
    ForgetCachedType();
}

ChipClassifierStore& chip_classifier_store()
{
    static ChipClassifierStore store;
    return store;
}

int mvc_feature_count_for_application(std::string_view type, int application)
{
    // Applications 9 and 12 change only c, r, d and q: a 'q' type drops from 12 features to 6,
    // while a 'd' type rises from 8 to 11.
    const bool afterSolder = application == 9 || application == 12;
    switch (type.empty() ? '\0' : type[0])
    {
    case 'b':
        return 8;
    case 'c':
    case 'r':
        return afterSolder ? 9 : 20;
    case 'd':
        return afterSolder ? 11 : 8;
    case 'j':
        return 4;
    case 'p':
        return 12;
    case 'q':
        return afterSolder ? 6 : 12;
    case 's':
        return 13;
    case 't':
        return 18;
    default:
        return 20;
    }
}

int mvc_feature_count(std::string_view type)
{
    return mvc_feature_count_for_application(type, get_current_application());
}

int match_type_pattern(std::string_view left, std::string_view right)
{
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        const char l = left[i];
        // Past its end the right text reads as '\0', so "c0402" against "c0" differs by '4' - 0 =
        // 52, while "c0" against "c0402" gives 0.
        const char r = i < right.size() ? right[i] : '\0';
        if (l == '*' || r == '*')
            return 0;
        if (l != r)
            return static_cast<unsigned char>(l) - static_cast<unsigned char>(r);
    }
    return 0;
}

int find_mvc_type_index(std::string_view type)
{
    const ChipClassifierStore& store = chip_classifier_store();
    return store.Read([&](const MvcDatabase* db)
                      { return db == nullptr ? -1 : store.FindTypeCached(*db, type); });
}

int find_mvc_type_by_pattern(std::string_view pattern)
{
    return chip_classifier_store().Read(
        [&](const MvcDatabase* db)
        {
            if (db == nullptr)
                return -1;
            for (int i = 0; i < db->typeCount; ++i)
                if (match_type_pattern(mvc_field_text(db->types[static_cast<std::size_t>(i)].name),
                                       pattern) == 0)
                    return i;
            return -1;
        });
}

int add_mvc_sample_to_type(MvcDatabase& database, int sampleIndex, bool good, std::string_view type,
                           int* typeIndex)
{
    int index = database.FindType(type);
    if (index < 0)
    {
        if (database.typeCount >= kMvcMaxTypes)
            return -1;
        index = database.typeCount++;
        MvcTypeEntry& fresh = database.types[static_cast<std::size_t>(index)];
        fresh.Clear();
        CopyCut(fresh.name, type);
        // Fixed when the type is created, from the application current at that moment; filing
        // later samples does not recompute it.
        fresh.featureCount = mvc_feature_count(type);
    }
    if (typeIndex != nullptr)
        *typeIndex = index;
    MvcTypeEntry& entry = database.types[static_cast<std::size_t>(index)];
    std::int32_t& count = good ? entry.goodCount : entry.badCount;
    // The type's index has already been handed out here, so a caller gets it with -2 and -3 too,
    // but not with -1.
    if (count >= kMvcMaxListed)
        return good ? -2 : -3;
    (good ? entry.goodIndices : entry.badIndices)[static_cast<std::size_t>(count)] = sampleIndex;
    return count++;
}

int add_mvc_sample_to_type(int sampleIndex, bool good, std::string_view type, int* typeIndex)
{
    return chip_classifier_store().Change(
        [&](MvcDatabase& db)
        { return add_mvc_sample_to_type(db, sampleIndex, good, type, typeIndex); });
}

int set_mvc_feature_mask(int mask)
{
    const int previous = globalMvcFeatureMask.load();
    if (mask > 0)
        globalMvcFeatureMask = mask;
    return previous;
}

int mvc_feature_mask()
{
    return globalMvcFeatureMask.load();
}
