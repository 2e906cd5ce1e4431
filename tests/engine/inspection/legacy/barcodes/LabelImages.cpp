/*
 * Turns a requested barcode into a picture of a board and a reference reading of it. Zint draws
 * the bars to a file, the code paints them into a synthetic grey board and blurs it, and zbarimg
 * reads the saved result. Both tools run through run_command, which hands back their standard
 * output and no exit status.
 */
#include "LabelImages.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <stdexcept>

std::string run_command(const std::string& command)
{
    std::string out;
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    // popen starts a shell, so an unknown command still gives a pipe and ends in empty output, not
    // in this throw.
    if (pipe == nullptr)
        throw std::runtime_error("cannot run " + command);
    char buffer[256];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

namespace
{

std::string Quoted(const std::string& text)
{
    std::string q = "'";
    // A shell can't escape a quote inside single quotes, so the string is closed, an escaped quote
    // added and the string reopened: a'b becomes 'a'\''b'.
    for (const char c : text)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

} // namespace

PlacedLabel place_label(const LabelRequest& request, const std::filesystem::path& folder,
                        cv::Size board)
{
    const std::filesystem::path bars = folder / "zint.png";
    run_command("zint --esc --notext -b " + std::to_string(request.symbology) +
                " --scale=" + std::to_string(request.scale) + " --height=12 -d " +
                Quoted(request.data) + " -o " + Quoted(bars.string()));
    cv::Mat label = cv::imread(bars.string(), cv::IMREAD_GRAYSCALE);
    if (label.empty())
        throw std::runtime_error("zint made no label for " + request.data);
    if (request.reversed)
        cv::rotate(label, label, cv::ROTATE_180);
    PlacedLabel placed;
    placed.image = cv::Mat(board, CV_8UC1, cv::Scalar(70));
    const int margin = 48; // the quiet zones: 12 modules at scale 2
    // Bars 200 wide on a board of 1100 give x = 450 - 48 = 402 and width 296.
    placed.label =
        cv::Rect((board.width - label.cols) / 2 - margin, (board.height - label.rows) / 2 - margin,
                 label.cols + 2 * margin, label.rows + 2 * margin);
    placed.image(placed.label).setTo(cv::Scalar(235));
    // A header onto the board's own pixels, so painting it changes placed.image.
    cv::Mat target = placed.image(
        cv::Rect(placed.label.x + margin, placed.label.y + margin, label.cols, label.rows));
    cv::Mat darkBars;
    cv::threshold(label, darkBars, 128, 255, cv::THRESH_BINARY_INV);
    target.setTo(cv::Scalar(25), darkBars);
    cv::GaussianBlur(placed.image, placed.image, cv::Size(3, 3), 0.8);
    const std::filesystem::path composite = folder / "board.png";
    cv::imwrite(composite.string(), placed.image);
    placed.zbarText = run_command("zbarimg --raw -q " + Quoted(composite.string()));
    while (!placed.zbarText.empty() && placed.zbarText.back() == '\n')
        placed.zbarText.pop_back();
    return placed;
}
