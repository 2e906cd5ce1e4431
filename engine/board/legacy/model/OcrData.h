#pragma once
// OCR records of part numbers with printed markings: one main record per
// part number and up to 21 alternates, read from data/ocr at load time when
// the OCR switch of the older configuration is on.

#include <cstdint>

constexpr int kOcrMainRecords = 200;
constexpr int kOcrAlternatesPerMain = 21;

struct OcrRecord
{
    char part_number[128];
    char text[3][52];
    int32_t values[8];
    int32_t kind; // 1 main print, 2 alternate print
};

extern OcrRecord* ocr_main_table;      // kOcrMainRecords records
extern OcrRecord* ocr_alternate_table; // kOcrMainRecords x kOcrAlternatesPerMain

// The OCR switch is set by the older configuration's parser (0 unless set).
void set_ocr_switch(int value);
int get_ocr_switch();

int allocate_ocr_tables();
bool parse_ocr_record(const char* line, OcrRecord* record);
int find_ocr_record(const char* partNumber);
int first_free_alternate(int mainIndex);
int load_ocr_data();
int load_ocr_alternates();
