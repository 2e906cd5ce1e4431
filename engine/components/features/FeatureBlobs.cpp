// The feature finder's labelling of a binarised region and the choice and
// measure of its joint blob.

#include "engine/components/features/Feature.h"
#include "engine/components/features/FeatureLog.h"
#include "engine/image/display/ImagePlanes.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace
{

// One visit of the cells of columns 1..w-1 and rows 1..h-1, calling
// visit(i, j): column by column or row by row, forwards or backwards (fixed
// at compile time, so that the loops stay plain).
template <bool ColumnMajor, bool Forwards, class Visit> void VisitCells(int w, int h, Visit& visit)
{
    const int outer = ColumnMajor ? w : h;
    const int inner = ColumnMajor ? h : w;
    for (int a = 1; a <= outer - 1; ++a)
    {
        const int p = Forwards ? a : outer - a;
        for (int b = 1; b <= inner - 1; ++b)
        {
            const int q = Forwards ? b : inner - b;
            if constexpr (ColumnMajor)
                visit(p, q);
            else
                visit(q, p);
        }
    }
}

// The propagation's four passes: columns backwards, columns forwards, rows
// forwards, rows backwards.
template <class Visit> void PropagationPasses(int w, int h, Visit visit)
{
    VisitCells<true, false>(w, h, visit);
    VisitCells<true, true>(w, h, visit);
    VisitCells<false, true>(w, h, visit);
    VisitCells<false, false>(w, h, visit);
}

// The relabelling's: columns forwards, rows forwards, columns backwards,
// rows backwards.
template <class Visit> void RelabellingPasses(int w, int h, Visit visit)
{
    VisitCells<true, true>(w, h, visit);
    VisitCells<false, true>(w, h, visit);
    VisitCells<true, false>(w, h, visit);
    VisitCells<false, false>(w, h, visit);
}

} // namespace

int CFeature::LabelBlobs()
{
    kFeatureLog.Entering("CFeature::LabelBlobs", "Begining Blob search");
    labels_.FillLabels(0, labels_.Columns() - 1, labels_.Rows() - 1);
    // Raster pass over the region's rows, reading each row and the one
    // above it (none above row 0) through pointers.
    const std::ptrdiff_t step = std::max(pixel_step, 1);
    int next = 0;
    for (int j = 0; j <= h_ - 1; ++j)
    {
        const unsigned char* row = &Pixel(rx0_, ry0_ + j);
        const unsigned char* above = j > 0 ? &Pixel(rx0_, ry0_ + j - 1) : nullptr;
        const auto bright = [&](const unsigned char* line, int i)
        { return line != nullptr && line[i * step] == 255; };
        for (int i = 1; i <= w_ - 1; ++i)
        {
            if (!bright(row, i))
                continue;
            if (bright(row, i - 1) || bright(above, i - 1) || bright(above, i) ||
                bright(above, i + 1))
            {
                int smallest = 0;
                for (const int v : {labels_.At(i - 1, j), labels_.At(i - 1, j - 1),
                                    labels_.At(i, j - 1), labels_.At(i + 1, j - 1)})
                    if (v > 0 && (smallest == 0 || v < smallest))
                        smallest = v;
                labels_(i, j) = smallest;
            }
            else
                labels_(i, j) = ++next;
        }
    }
    // The count is the highest label the raster pass gave inside the
    // propagation's cells: labels only fall from there, so every label
    // left is within it, and a blob that needed two labels (a U) still
    // counts both.
    int highest = 0;
    for (int i = 1; i <= w_ - 1; ++i)
        for (int j = 1; j <= h_ - 1; ++j)
            highest = std::max(highest, static_cast<int>(labels_(i, j)));
    PropagationPasses(w_, h_,
                      [&](int i, int j)
                      {
                          if (labels_(i, j) != 0)
                              labels_(i, j) = labels_.SmallestNeighbour(i, j);
                      });
    kFeatureLog.Exiting("CFeature::LabelBlobs", "Blob Label finished iMaxLabel = %d ", highest);
    return highest;
}

int CFeature::GetBiggestBlobLabel(const LabelMatrix& m, int n, int e1, int e2) const
{
    kFeatureLog.Entering("CFeature::GetBiggestBlobLabel", "iLabel = %d", n);
    if (n > 300)
        n = 30;
    int biggest = -1;
    if (n > 0)
    {
        std::vector<int> bins(static_cast<std::size_t>(n) + 1, 0);
        for (int i = 0; i <= w_; ++i)
            for (int j = 0; j <= h_; ++j)
            {
                const int a = m.At(i, j);
                if (a > 0 && a != e1 && a != e2 && a <= n)
                    ++bins[static_cast<std::size_t>(a)];
            }
        int most = 0;
        for (int a = 1; a <= n; ++a)
            if (bins[static_cast<std::size_t>(a)] > most)
            {
                most = bins[static_cast<std::size_t>(a)];
                biggest = a;
            }
    }
    kFeatureLog.Exiting("CFeature::GetBiggestBlobLabel", "iBiggestBlobLabel = %d", biggest);
    return biggest;
}

void CFeature::CountBlob(const LabelMatrix& m, int label, int& count, long long& sumX,
                         long long& sumY) const
{
    count = 0;
    sumX = sumY = 0;
    if (label <= 0)
        return; // -1 from an empty count names no blob (nor an eroded cell)
    for (int i = 1; i <= w_ - 1; ++i)
        for (int j = 1; j <= h_ - 1; ++j)
            if (m.At(i, j) == label)
            {
                ++count;
                sumX += rx0_ + i;
                sumY += ry0_ + j;
            }
}

void CFeature::RelabelPieces(LabelMatrix& m, int label, int e1, int e2, int& pieces)
{
    scratch_.FillLabels(0, scratch_.Columns() - 1, scratch_.Rows() - 1);
    marks_.FillLabels(0, marks_.Columns() - 1, marks_.Rows() - 1);
    int next = 0;
    RelabellingPasses(w_, h_,
                      [&](int i, int j)
                      {
                          if (m(i, j) != label)
                              return;
                          const int smallest = marks_.SmallestNeighbour(i, j);
                          marks_(i, j) = smallest > 0 ? smallest : ++next;
                      });
    pieces = 0;
    for (int i = 1; i <= w_ - 1; ++i)
        for (int j = 1; j <= h_ - 1; ++j)
            pieces = std::max(pieces, static_cast<int>(marks_(i, j)));
    const int keep = GetBiggestBlobLabel(marks_, pieces, e1, e2);
    for (int i = 1; i <= w_ - 1; ++i)
        for (int j = 1; j <= h_ - 1; ++j)
        {
            const int mark = marks_(i, j);
            if (mark > 0 && mark != keep)
                m(i, j) = mark + labelCount_;
        }
    labelCount_ += pieces;
}

int CFeature::SeparateBlob(LabelMatrix& m, int label, int e1, int e2)
{
    // Erosion: a cell of the blob beside background is marked -label; as
    // that never makes a background cell, testing in place is testing the
    // matrix as it was.
    for (int i = 1; i <= w_ - 1; ++i)
        for (int j = 1; j <= h_ - 1; ++j)
        {
            if (m(i, j) != label)
                continue;
            bool edge = false;
            for (int dj = -1; dj <= 1 && !edge; ++dj)
                for (int di = -1; di <= 1 && !edge; ++di)
                    edge = (di != 0 || dj != 0) && m.At(i + di, j + dj) == 0;
            if (edge)
                m(i, j) = -label;
        }
    int pieces = 0;
    RelabelPieces(m, label, e1, e2, pieces);
    if (pieces == 0)
        return label; // nothing survived: the recount finds nothing
    // Grow the kept piece back once (from its cells before growing), keep it
    // only where the blob was, and take the biggest label left.
    std::vector<std::pair<int, int>> cells;
    for (int i = 1; i <= w_ - 1; ++i)
        for (int j = 1; j <= h_ - 1; ++j)
            if (m(i, j) == label)
                cells.emplace_back(i, j);
    for (const auto& cell : cells)
        for (int dj = -1; dj <= 1; ++dj)
            for (int di = -1; di <= 1; ++di)
            {
                const int i = cell.first + di;
                const int j = cell.second + dj;
                if (m.Inside(i, j) && m(i, j) <= 0)
                    m(i, j) = label;
            }
    for (int i = 0; i < m.Columns(); ++i)
        for (int j = 0; j < m.Rows(); ++j)
            if (m(i, j) == label && copy_(i, j) != label)
                m(i, j) = 0;
    return GetBiggestBlobLabel(m, labelCount_, e1, e2);
}

int CFeature::MeasureBlob(LabelMatrix& m, int label, FeatureBlobMeasure& destination, int e1,
                          int e2, int noSplit)
{
    int count = 0;
    long long sumX = 0, sumY = 0;
    CountBlob(m, label, count, sumX, sumY);
    copy_.CopyLabels(m, m.Columns() - 1, m.Rows() - 1);
    if (noSplit == 0 && count > 90)
    {
        label = SeparateBlob(m, label, e1, e2);
        CountBlob(m, label, count, sumX, sumY);
    }
    if (count == 0)
        return 0;
    destination.label = label;
    destination.centreX = static_cast<int>(sumX / count);
    destination.centreY = static_cast<int>(sumY / count);
    destination.area = count;
    return label;
}

void CFeature::SelectJointBlob(int pass)
{
    selected_ = FeatureBlobMeasure{};
    other_ = FeatureBlobMeasure{};
    if (labelCount_ == 0)
        return;
    const int f =
        MeasureBlob(labels_, GetBiggestBlobLabel(labels_, labelCount_, 0, 0), selected_, 0, 0, 0);
    selected_.label = f;
    if (labelCount_ == 1)
        return;
    const FeatureBlobMeasure first = selected_;
    int g = f;
    if (settings_.stretch == 0)
    {
        // Near-edge rule: a first blob in the outer two fifths along the
        // axis gives way to a big enough second one lying no further out.
        const bool outer = pass == 1 ? (Turned() ? first.centreX <= rx0_ + 2 * w_ / 5
                                                 : first.centreY <= ry0_ + 2 * h_ / 5)
                                     : (Turned() ? first.centreX >= rx1_ - 2 * w_ / 5
                                                 : first.centreY >= ry1_ - 2 * h_ / 5);
        if (outer)
        {
            FeatureBlobMeasure second;
            g = MeasureBlob(labels_, GetBiggestBlobLabel(labels_, labelCount_, f, 0), second, f, 0,
                            0);
            second.label = g;
            if (g > 0 && (second.area > 30 || second.area > first.area / 4))
            {
                const int along = Turned() ? second.centreX : second.centreY;
                const int firstAlong = Turned() ? first.centreX : first.centreY;
                if (pass == 1 ? along >= firstAlong : along <= firstAlong)
                    selected_ = second;
                if (labelCount_ == 2)
                    return;
            }
        }
    }
    else
    {
        // Off-axis rule: a first blob in an outer quarter across the axis
        // gives way to the next one when that lies elsewhere across it.
        const bool outer = Turned()
                               ? first.centreY < ry0_ + h_ / 4 || first.centreY > ry1_ - h_ / 4
                               : first.centreX < rx0_ + w_ / 4 || first.centreX > rx1_ - w_ / 4;
        if (outer)
        {
            FeatureBlobMeasure second;
            g = MeasureBlob(labels_, GetBiggestBlobLabel(labels_, labelCount_, f, 0), second, f, 0,
                            0);
            second.label = g;
            const int across = Turned() ? second.centreY : second.centreX;
            const int firstAcross = Turned() ? first.centreY : first.centreX;
            if (g > 0 && across != firstAcross)
            {
                selected_ = second;
                if (labelCount_ == 2)
                    return;
            }
        }
    }
    const int e2 = g > 0 ? g : 0;
    const int o =
        MeasureBlob(labels_, GetBiggestBlobLabel(labels_, labelCount_, f, e2), other_, f, e2, 0);
    other_.label = o;
}
