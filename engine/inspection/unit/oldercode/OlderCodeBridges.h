#pragma once
// The small layer through which the older inspection code, which works on
// bare 8-bit image buffers, hands image rectangles to the inspection unit,
// and the memory and text helpers it calls all over. Plain integers and
// pointers in and out.
//
// A region is (buffer, x1, y1, x2, y2, pitch): rows `pitch` bytes apart; the
// region is |x1 - x2| wide and |y1 - y2| high and starts at the smaller of
// each pair of corners, whichever order the caller gives them in.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ImageContainer;

// Inspects a copy of the region as the first location of the loaded board
// whose name contains `locationName` (board order), waiting for the result.
// 1 when inspected; 0 when no board is loaded or no location matches (the
// operator is told), or the region does not lie inside the buffer of `rows`
// rows of `pitch` bytes. The type name is not used.
int inspect_image_in_engine(std::uint8_t* buffer, int x1, int y1, int x2, int y2, int pitch,
                            int rows, const char* locationName, const char* typeName);

// The unit's verdict on the image inspect_image_in_engine inspected last:
// the location, its error bits and its presence column (a paste location's
// area, per mille of nominal); none when that call inspected nothing.
struct InspectedImageResult
{
    std::string location;
    int errors = 0;
    int presence = 0;
};
std::optional<InspectedImageResult> last_inspected_image_result();

// Copies the region into a container of its own and lists it, with the
// location name, for the next batch (inspect_pending_images).
void add_image_to_container(std::uint8_t* buffer, int x1, int y1, int x2, int y2, int pitch,
                            int rows, const char* locationName, const char* typeName);

// The listed images, in the order they were added, handed over and the lists
// emptied (one lock for adding and handing over).
struct PendingImages
{
    std::vector<std::string> names;
    std::vector<ImageContainer*> containers;
};
PendingImages take_pending_images();
// How many images are listed.
std::size_t pending_image_count();

// Hands the listed images to the unit's batch inspection and empties the
// lists; leaves them as they are and answers false when no board is loaded
// or a name matches no location of it.
bool inspect_pending_images();

// The integer between the first `open` and the first `close` of the text
// (each found from the start); 0 when either is missing or no integer
// stands there.
int parse_int_between(const char* text, const char* open, const char* close);

// A block from the C allocator (the caller frees it with free); null when
// it fails.
void* malloc_block(std::size_t bytes);
void fill_int_array(int* array, int count, int value);
// Moves `count` ints; overlapping ranges move correctly.
void move_int_array(const int* source, int* destination, int count);
// Moves `bytes` bytes (overlap allowed); answers the byte count.
std::size_t move_memory(const void* source, void* destination, std::size_t bytes);
