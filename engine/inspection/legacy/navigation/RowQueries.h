#pragma once
// Questions about the CAD rows of the loaded board (the older board model's
// rows, each with a box relative to its view): which view holds a row, rows
// by name, text or type, a row's box on the board, its shape, and the walk
// over the rows' types. Rows outside the board answer "not found".

#include <array>
#include <string>

// From view startView, the first view whose rows reach beyond row; -1 when
// none does.
int view_of_row(int row, int startView);
int get_view_first_row(int view);
// The first row of that name; -1, also for a name shorter than two
// characters.
int find_row_index(const std::string& name);
// The row's text 4 or type; empty when the name is no row's.
std::string get_component_text4(const std::string& name);
std::string get_type_of_component(const std::string& name);
// 0, or -1 (outputs untouched) for a row outside the board.
int get_row_name_and_type(int row, std::string* name, std::string* type);
int get_row_texts(int row, std::string* name, std::string* type, std::string* partNumber);
// The row's box in board microns (y upwards); a row of the last view or
// beyond takes the placement device's box by name.
void get_row_box(int row, int* x1, int* y1, int* x2, int* y2, const std::string& name);
// 1 taller than wide, 2 wider, 3 square; 3 for a row outside the board.
int get_row_aspect(int row);
int row_is_horizontal(int row);
// The centre in board microns and the angle: the row, or -1.
int get_name_coords(const std::string& name, int* x, int* y, int* angle);
// The first row whose text 4 equals the text, with its type and part
// number; -1 and "All/Any" for both.
int find_row_by_text4(const std::string& text, std::string* type, std::string* partNumber);
bool type_in_program(const std::string& type);
bool type_in_program_or_alternatives(const std::string& type);
// The walk over the rows' types: next_row_type copies the type of the row
// at the iterator, advances and answers the new index; -1 after the last.
void reset_row_iterator(int i);
int next_row_type(std::string* type);

// The row whose name or second name is the name (at most 39 characters),
// with its view and its centre on the board map; 0, or -1 with every
// output 0.
int find_device_position(const std::string& name, int* x, int* y, int* row, int* view);

// The rows whose second name is the name (the children of a split
// component), in row order with their views: at most 30, the rest left out.
inline constexpr int kMaxSecondNameRows = 30;
using SecondNameRows = std::array<int, kMaxSecondNameRows>;
int find_rows_by_second_name(const std::string& name, SecondNameRows& rows, SecondNameRows& views);
// The first row, in view order, whose second name is the name: 1 with its
// row and view, else 0 (outputs untouched).
int find_first_row_by_second_name(const std::string& name, int* row, int* view);

// The row's texts (fixed fields read up to their end).
std::string row_name(int row);
std::string row_type(int row);
std::string row_part_number(int row);
std::string row_text4(int row);
std::string row_search_text(int row);
std::string row_second_name(int row);
bool row_on_board(int row);

// The named component's centre in table microns and its angle: 0, or -1
// when no row has the name.
int get_component_centre(const std::string& name, int* x, int* y, int* angle);
// 1 when the named component's box lies within the image around the
// navigation view's position, else 0.
int component_in_view(const std::string& name);
// The first view whose rows reach beyond the row; the view count when none.
int view_holding_row(int row);
// As find_rows_by_second_name with the panel prefix taken off both names:
// the same component in every panel.
int find_rows_by_plain_second_name(const std::string& name, SecondNameRows& rows,
                                   SecondNameRows& views);
