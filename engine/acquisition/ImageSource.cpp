/*
 * Translates mode names into mode numbers and sets the run's scan mark; until FillModeTable has
 * run, FindMode answers -1 for every name.
 */
#include "engine/acquisition/ImageSource.h"

#include "engine/acquisition/RunMarks.h"

int ImageSource::FindMode(const std::string& name) const
{
    const auto found = m_modeTable.find(name);
    return found == m_modeTable.end() ? ImageSourceModeNone : found->second;
}

void ImageSource::FillModeTable()
{
    m_modeTable["2D"] = ImageSourceMode2D;
    m_modeTable["3D"] = ImageSourceMode3D;
}

void ImageSource::MarkScanActive(bool active)
{
    if (m_marks != nullptr)
        m_marks->scanActive.store(active);
}
