#pragma once
// Barcode labels made by zint and placed on a board-like image (a white
// label area on a darker board, lightly blurred); zbarimg reads the same
// image as the reference.

#include <opencv2/core.hpp>

#include <filesystem>
#include <string>

struct LabelRequest
{
    int symbology = 20; // zint: 20 Code 128, 8 Code 39
    std::string data;   // zint's escapes allowed
    int scale = 2;      // 2 pixels a module per unit
    bool reversed = false;
};

struct PlacedLabel
{
    cv::Mat image;  // 8-bit grey board
    cv::Rect label; // the white label area
    std::string zbarText;
};

PlacedLabel place_label(const LabelRequest& request, const std::filesystem::path& folder,
                        cv::Size board = {1100, 200});
// The output of a command (its standard error dropped).
std::string run_command(const std::string& command);
