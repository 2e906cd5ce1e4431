#pragma once
// The paste measures: the abstract base every measure derives from, and the
// default measure for locations that are no paste deposit.

#include "engine/results/ResultRecord.h"

#include <map>
#include <string>
#include <vector>

class CImage;
struct InspectionLocation;

class PasteMeasure
{
public:
    virtual ~PasteMeasure() = default;
    virtual void Measure() = 0;
    virtual void SetLocation(InspectionLocation* location) { location_ = location; }
    virtual void SetImage(CImage* image) { image_ = image; }
    virtual void SetSecondImage(CImage* image) { secondImage_ = image; }
    // The measure's result record, or none.
    virtual const ResultRecord* GetResult() = 0;
    virtual void SetDisplayOffset(int x, int y)
    {
        displayX_ = x;
        displayY_ = y;
    }
    // 1 while the location image is shown on the engine display.
    void SetDisplay(int flag) { display_ = flag; }

    // The display texts and colours of the error bits, ascending bit order,
    // for the paste kind (2); other kinds get empty tables.
    static std::vector<int> GetErrorBits(int kind);
    static std::vector<std::string> GetErrorTexts(int kind);
    static std::vector<unsigned> GetErrorColours(int kind);

    // The measure's text for an error bit; empty when it has none.
    std::string ErrorText(int bit) const;

protected:
    std::map<int, std::string> errorTexts_;
    int display_ = 0;
    CImage* image_ = nullptr;
    CImage* secondImage_ = nullptr;
    InspectionLocation* location_ = nullptr;
    int displayX_ = 0;
    int displayY_ = 0;
};

// Measures nothing: every location gets the same all-zero record.
class DefaultMeasure : public PasteMeasure
{
public:
    void Measure() override {}
    void SetLocation(InspectionLocation*) override {}
    void SetImage(CImage*) override {}
    void SetSecondImage(CImage*) override {}
    void SetDisplayOffset(int, int) override {}
    const ResultRecord* GetResult() override { return &result_; }

private:
    ResultRecord result_;
};
