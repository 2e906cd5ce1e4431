#pragma once
// The engine's one reference-plane object: the settings of the loaded board
// (its ".pro.xml"), the bare-board vendors with their fiducial grey
// statistics, the offsets of every vendor, the vendor selected for
// production and the state of bare-board training.
//
// One shared mutex guards it: look-ups (the inspector threads' offsets, the
// vendor queries) take it shared; every replacement of the table, the
// vendor list or the settings takes it exclusive. Files are read and parsed
// outside it, and the operator's wait of the selection runs without it.

#include "engine/paste/refplanes/RefPlaneNeighbours.h"
#include "engine/paste/refplanes/RefPlaneOffsetTable.h"
#include "engine/paste/refplanes/RefPlaneRecord.h"

#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

// True for a vendor name that may become part of a ".ref" file name: a safe
// file name without blanks or wildcards.
bool IsSafeVendorName(std::string_view name);

class RefPlaneManager
{
public:
    static constexpr int kInitialTableSize = 8009;
    static constexpr int kDefaultThreshold = 10;
    static constexpr const char* kNoPlaneSelected = "no reference plane selected";
    static constexpr const char* kNoRefFile = "No ref plane adjustments";
    static constexpr const char* kNoMoreVendors = "NO MORE VENDORS";

    // The reference-plane keys of a board's ".pro.xml".
    struct Status
    {
        bool refFromPad = false;
        bool enabled = false;
        bool forced = false;
        std::string chosenPlane;
    };

    // `neighbours` null: the engine's own answers.
    explicit RefPlaneManager(std::shared_ptr<RefPlaneNeighbours> neighbours = nullptr);

    // Board and table.
    void SizeOffsetTable(int locations);
    int GetOffsetTableSize() const;
    bool LoadForBoard(const std::string& boardPath);
    bool ReloadRefPlanes();
    std::string BoardPath() const;

    // Settings. GetStatus leaves its outputs alone when the file cannot be
    // read (false).
    bool GetStatus(int* refFromPad, int* enable, int* forced, std::string* plane);
    bool ReadStatus(Status& status);
    // False when the keys could not be written (the status is read back
    // either way).
    bool SetStatus(int refFromPad, int enable, int forced, const std::string& plane);
    int GetRefThreshold() const;
    // RefPlaneEnabled of the board's ".pro.xml"; false when unreadable.
    bool EnabledInBoardSettings() const;
    bool IsEnabled() const;

    // Selection and offsets.
    int SelectForPanel();
    int GetVendor() const;
    bool SetVendor(int vendor, bool chosenByOperator);
    int GetClosestVendor() const;
    double GetBestScore() const;
    void SetBestScore(double score);
    int GetLocationOffset(const std::string& location, const std::string& second) const;
    bool AddTrainingOffset(const std::string& location, const std::string& second, int offset,
                           int secondValue);
    std::string GetRefFileName(int vendor) const;
    std::string GetPlaneInfoForLog() const;

    // Vendors and training.
    bool DeleteVendor(const std::string& name);
    bool SetBareBoardTraining(bool on);
    bool SetInspectBareBoardOnce(bool once);
    bool GetInspectBareBoardOnce() const;
    bool InBareBoardTraining() const;
    int CreateVendor(const std::string& name);
    void StoreFiducialStatistics();
    bool AddTrainingMean(int value, int slot);
    bool AddTrainingMedian(int value, int slot);
    bool AddTrainingKurtosis(double value, int slot);
    bool AddTrainingSkewness(double value, int slot);
    bool AddTrainingStdDev(double value, int slot);
    int GetVendorMean(int vendor, int slot) const;
    int GetVendorMedian(int vendor, int slot) const;
    double GetVendorKurtosis(int vendor, int slot) const;
    double GetVendorSkewness(int vendor, int slot) const;
    double GetVendorStdDev(int vendor, int slot) const;
    int GetVendorCount() const;
    std::string GetVendorName(int vendor) const;
    std::string GetVendorDate(int vendor) const;
    int FindVendorByName(const std::string& name) const;
    int FindBestMatchVendor();

    // Files.
    bool ReadAllRefFiles();
    bool ReadRefFile(const std::string& fileName);
    // False when the vendor does not exist or has an unsafe name (nothing
    // written) or the file cannot be written.
    bool WriteRefFile(int vendor);

private:
    struct Planes
    {
        std::unique_ptr<RefPlaneOffsetTable> table;
        std::vector<RefPlaneRecord> vendors;
        bool lastReadComplete = false;
    };
    Planes ReadPlanes(const std::string& boardPath, int tableSize) const;
    void InstallPlanes(Planes planes);
    std::optional<Status> ReadStatusFile(const std::string& boardPath) const;
    std::string ProXmlPath() const;
    template <class Add> bool AddTraining(Add add);
    template <class Get> auto VendorValue(int vendor, Get get) const;
    int AskOperator(int closest);

    std::shared_ptr<RefPlaneNeighbours> neighbours_;
    mutable std::shared_mutex mutex_;
    std::unique_ptr<RefPlaneOffsetTable> table_;
    std::vector<RefPlaneRecord> vendors_;
    std::string boardPath_;
    bool enabled_ = false;
    bool training_ = false;
    bool refFromPad_ = true;
    int trainingVendor_ = -1;
    int threshold_ = kDefaultThreshold;
    bool forced_ = false;
    std::string override_;
    bool chosenByOperator_ = false;
    int tableSize_ = kInitialTableSize;
    int selectedVendor_ = 0;
    double bestScore_ = 0.0;
    int closestVendor_ = 0;
    bool inspectBareBoardOnce_ = false;
};

// The manager held by the global information object; null without one.
RefPlaneManager* TheRefPlaneManager();

extern "C"
{
    // 1 when RefPlaneEnabled of the loaded board's ".pro.xml" is true, 0 when it
    // is false, the file cannot be read or there is no manager.
    int ref_plane_enabled();
}
