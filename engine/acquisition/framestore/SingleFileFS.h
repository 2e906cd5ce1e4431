#pragma once
// CSingleFileFS: the frame store of a machine without a camera. Every snap
// delivers the same image, read once at initialisation from a binary PGM
// (grey) or PPM (colour) file and fitted into the top-left of the frame.

#include "engine/acquisition/framestore/BaseFS.h"

#include <string>

class CSingleFileFS : public CBaseFS
{
public:
    // fileName is an engine (Windows-style) path; a name containing ".ppm"
    // anywhere is read as a colour image.
    CSingleFileFS(const std::string& fileName, int width, int height, int displayOffset,
                  int displayBits);
    ~CSingleFileFS() override;

    int Initialise(int allocate) override;
    int Release() override;
    // The snap: the file's image into the selected buffer (colour: split
    // into buffers 0, 2 and 3). 0 before initialisation.
    int Snap() override { return CopyToFrame(); }
    int CopyToFrame();
    int IsFileSource() override { return 1; }
    void GetWOI(int& startRow, int& height) override;
    void SetWOI(int startRow, int height) override;

    bool IsColour() const { return m_colour; }
    int GetFileWidth() const { return m_fileWidth; }
    int GetFileHeight() const { return m_fileHeight; }
    const unsigned char* GetFileImage() const { return m_fileImage; }

private:
    // Maps the file read-only, checks its header against its size and fits
    // the pixels into the file image. False with the reason in `error`.
    bool LoadFile(std::string& error);
    void FitIntoFileImage(const unsigned char* pixels);
    bool FreeFileImage();

    std::string m_fileName;
    unsigned char* m_fileImage = nullptr;
    std::size_t m_fileImageBytes = 0;
    int m_fileWidth = 0;
    int m_fileHeight = 0;
    int m_windowStart = 0;
    int m_windowHeight;
    bool m_colour;
};
