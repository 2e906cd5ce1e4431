#pragma once
// The IImages implementation object (interface place 14): saves the current
// component's image under a name the client chooses and the camera frame as
// a numbered frame image, chooses which inspected component images go into
// the good and bad image trees, and names the error image of a location.
// Names from the client are checked before they reach a file: refused ones
// are logged and change nothing.

#include "Veskor/IImagesOperations.h"

#include <string>

class CIImages : public kyv::comobject::IImagesOperations
{
public:
    using IImagesOperations::IImagesOperations;

    // The name with ":", "*" and "?" made "-" and "/" made "\"; the image
    // is written in colour, its extension made ".ppm".
    int SaveImage(const std::string& sImage) override;
    int SaveView() override;
    int SaveImageTree(int saveToTrees, const std::string& algFirstChars,
                      const std::string& compNameString, int clearOldImages,
                      int numberOfBoardsToSave) override;
    // ImageFileName keeps what it held when the name is refused.
    int GetImageFileName(std::string* ImageFileName, const std::string& RefDes) override;
};
