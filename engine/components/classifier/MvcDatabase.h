#pragma once
// The chip classifier's sample database: good and bad example vectors per
// device type, and the per-type statistics the distance weighs with. One
// database per engine, allocated on first use and kept. The scan thread
// classifies under a shared lock; rebuilds, insertions, pruning and mode
// switches change it under the exclusive lock, so a rebuild never overlaps a
// classification.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

// The text of a fixed name field, up to its terminator.
template <std::size_t N> std::string_view mvc_field_text(const std::array<char, N>& field)
{
    return {field.data(),
            static_cast<std::size_t>(std::find(field.begin(), field.end(), '\0') - field.begin())};
}

inline constexpr int kMvcVectorValues = 20;
inline constexpr int kMvcSampleValues = 21;
inline constexpr int kMvcMaxSamples = 10000;
inline constexpr int kMvcMaxTypes = 512;
inline constexpr int kMvcMaxListed = 400;
inline constexpr int kMvcStatFeatures = 24;
inline constexpr int kMvcAllFeatures = 0xfffff;

// One stored example. An empty name marks a pruned sample.
struct MvcSample
{
    std::array<std::int32_t, kMvcSampleValues> values{};
    std::array<char, 20> name{};
    std::array<char, 40> type{};

    void SetName(std::string_view text);
    void SetType(std::string_view text);
};

// One device type: which samples are its good and bad examples, and the
// statistics computed from them.
struct MvcTypeEntry
{
    std::array<char, 40> name{};
    std::array<std::int32_t, kMvcMaxListed> goodIndices{};
    std::int32_t goodCount = 0;
    std::array<std::int32_t, kMvcMaxListed> badIndices{};
    std::int32_t badCount = 0;
    std::int32_t separationMask = kMvcAllFeatures;
    std::int32_t strongMask = 0;
    std::int32_t featureCount = 20;
    std::int32_t familyCountdown = 0;
    std::array<double, kMvcStatFeatures> goodMean{};
    std::array<double, kMvcStatFeatures> goodSigma{};
    std::array<double, kMvcStatFeatures> badMean{};
    std::array<double, kMvcStatFeatures> badSigma{};
    std::array<double, kMvcStatFeatures> weight{};

    // A fresh entry: counts 0, the masks and feature count at their start.
    void Clear();
};

struct MvcDatabase
{
    std::vector<MvcTypeEntry> types = std::vector<MvcTypeEntry>(kMvcMaxTypes);
    std::vector<MvcSample> good = std::vector<MvcSample>(kMvcMaxSamples);
    std::vector<MvcSample> bad = std::vector<MvcSample>(kMvcMaxSamples);
    int typeCount = 0;
    int goodSamples = 0;
    int badSamples = 0;
    // Set while the training files are being loaded: unknown types are then
    // not reported on the console and the vote alone decides.
    bool loading = false;

    // Exact name lookup; -1 when absent.
    int FindType(std::string_view type) const;
    // Clears the type table (names, counts, masks, feature counts,
    // countdowns); the sample arrays stay.
    void ClearTypes();
};

// The engine's chip classifier: the database behind its lock, and a one-entry
// lookup cache.
class ChipClassifierStore
{
public:
    // Runs f on the database (null before first use) under the shared lock.
    template <class F> auto Read(F&& f) const
    {
        std::shared_lock hold(lock_);
        return f(static_cast<const MvcDatabase*>(database_.get()));
    }
    // Runs f on the database (allocated on first use) under the exclusive
    // lock; the lookup cache is forgotten.
    template <class F> auto Change(F&& f)
    {
        std::unique_lock hold(lock_);
        if (!database_)
            database_ = std::make_unique<MvcDatabase>();
        ForgetCachedType();
        return f(*database_);
    }
    // A component's classification and a training-mode switch exclude each
    // other: the classifier's entry holds the shared side for the whole of
    // one component, a mode switch (with its saving and rebuild) the
    // exclusive side. Taken before the database lock, never inside it.
    [[nodiscard]] std::shared_lock<std::shared_mutex> HoldForClassification() const
    {
        return std::shared_lock(modeLock_);
    }
    [[nodiscard]] std::unique_lock<std::shared_mutex> HoldForModeSwitch()
    {
        return std::unique_lock(modeLock_);
    }
    // Lookup through the cache; call under either lock.
    int FindTypeCached(const MvcDatabase& database, std::string_view type) const;
    // Drops the database (tests).
    void Reset();

private:
    void ForgetCachedType() const;

    mutable std::shared_mutex modeLock_;
    mutable std::shared_mutex lock_;
    std::unique_ptr<MvcDatabase> database_;
    mutable std::mutex cacheLock_;
    mutable std::string cachedType_;
    mutable int cachedIndex_ = -1;
};

ChipClassifierStore& chip_classifier_store();

// Feature count of a device type by its letter and the lighting application.
int mvc_feature_count(std::string_view type);
int mvc_feature_count_for_application(std::string_view type, int application);
// 0 when the two agree until the left one ends or either reaches a '*'; else
// the difference of the first differing characters.
int match_type_pattern(std::string_view left, std::string_view right);
int find_mvc_type_index(std::string_view type);
int find_mvc_type_by_pattern(std::string_view pattern);
// Files stored sample index under its type (created when absent): its
// position in the list, -1 type table full, -2 good list full, -3 bad list
// full.
int add_mvc_sample_to_type(MvcDatabase& database, int sampleIndex, bool good, std::string_view type,
                           int* typeIndex);
int add_mvc_sample_to_type(int sampleIndex, bool good, std::string_view type, int* typeIndex);
// Returns the previous global feature mask; replaces it when mask > 0.
int set_mvc_feature_mask(int mask);
int mvc_feature_mask();
