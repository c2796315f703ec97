// Reads the first sheet of an .xls workbook for the application, in a process
// of its own: libfreexl can crash or over-read on a damaged file, and then only
// this process goes down and the file is refused.
//
// Usage: diru-xls-reader <file> <columns>
// Writes one record per cell with a value, then "end":
//   "c <row from 1> <column from 0> <kind> <bytes>\n" <bytes of UTF-8> "\n"
//   kind: n number (the value as %.17g), t text, d date, m date and time, h time
// A file it can't read gives "e <bytes>\n" <message> "\n" and exit status 2.
#include <freexl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void record(const char* head, const std::string& body)
{
    std::printf("%s %zu\n", head, body.size());
    std::fwrite(body.data(), 1, body.size(), stdout);
    std::fputc('\n', stdout);
}

int fail(const std::string& why)
{
    record("e", why);
    std::fflush(stdout);
    return 2;
}

std::string message(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return "the file could not be read";
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
    case FREEXL_BIFF_INVALID_BOF:
        return "the file holds no Excel workbook";
    case FREEXL_BIFF_ILLEGAL_SHEET_INDEX:
        return "the workbook has no sheets";
    case FREEXL_INSUFFICIENT_MEMORY:
        return "the workbook is too large";
    default:
        return "the workbook is damaged (code " + std::to_string(code) + ")";
    }
}

struct Handle {
    const void* h = nullptr;
    ~Handle()
    {
        if (h)
            freexl_close(h);
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return fail("usage: diru-xls-reader <file> <columns>");
    const long wanted = std::strtol(argv[2], nullptr, 10);
    Handle book;
    int rc = freexl_open(argv[1], &book.h);
    if (rc != FREEXL_OK)
        return fail(message(rc));
    unsigned int sheets = 0;
    if (freexl_get_info(book.h, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        return fail("the workbook has no sheets");
    rc = freexl_select_active_worksheet(book.h, 0);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (rc == FREEXL_OK)
        rc = freexl_worksheet_dimensions(book.h, &rows, &columns);
    if (rc != FREEXL_OK)
        return fail(message(rc));
    const unsigned int lastColumn = wanted > 0 && wanted < columns ? unsigned(wanted) : columns;
    char head[96];
    char number[40];
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned int c = 0; c < lastColumn; ++c) {
            FreeXL_CellValue v;
            rc = freexl_get_cell_value(book.h, r, (unsigned short)c, &v);
            if (rc != FREEXL_OK)
                return fail(message(rc));
            char kind = 0;
            std::string body;
            switch (v.type) {
            case FREEXL_CELL_INT:
                kind = 'n';
                body = std::to_string(v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                kind = 'n';
                std::snprintf(number, sizeof number, "%.17g", v.value.double_value);
                body = number;
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                kind = 't';
                break;
            case FREEXL_CELL_DATE:
                kind = 'd';
                break;
            case FREEXL_CELL_DATETIME:
                kind = 'm';
                break;
            case FREEXL_CELL_TIME:
                kind = 'h';
                break;
            default:
                continue; // no value
            }
            if (kind != 'n')
                body = v.value.text_value ? v.value.text_value : "";
            std::snprintf(head, sizeof head, "c %u %u %c", r + 1, c, kind);
            record(head, body);
        }
    }
    std::fputs("end\n", stdout);
    return std::fflush(stdout) == 0 ? 0 : 3;
}
