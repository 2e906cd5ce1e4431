/*
 * Builds the failure text of the last component by appending the header, the classifier's last
 * vector if its result lies from 0 to 19, and the failed pads.
 */
#include "engine/components/pads/FalseFailRecords.h"

#include "engine/components/classifier/MvcClassify.h"
#include "engine/components/classifier/MvcRecords.h"
#include "engine/components/pads/PadClassification.h"

int append_comp_header(std::string& text)
{
    // The header goes in before any record is known, so this length lets it be removed again.
    const std::size_t before = text.size();
    append_comp_header_record(text);
    int records = 0;
    const int last = last_mvc_classify_result();
    if (last >= 0 && last < 20)
    {
        const MvcLastVector vector = last_mvc_vector();
        append_comp_record("comp", vector.component, vector.type, 0, vector.values.data(), text);
        ++records;
    }
    records += append_pad_records(text);
    if (records == 0)
    {
        text.resize(before);
        return 0;
    }
    text += '}';
    return records;
}
