// Writes the product import template that ships with the application:
//   make_import_template <output.xlsx>
// The first sheet is what the import reads (headings in row 1, the ten columns
// A to J); a second sheet explains the columns and is never read.
#include <xlsxwriter.h>

#include <cstdio>
#include <ctime>

// Returns 0 once the file is written, 1 when the workbook can't be created or saved, and 2 for a
// wrong number of arguments.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.xlsx>\n", argv[0]);
        return 2;
    }
    lxw_workbook_options options = {};
    // Rows stay in memory until the workbook is closed, so cells may be written in any order.
    options.constant_memory = LXW_FALSE;
    lxw_workbook* wb = workbook_new_opt(argv[1], &options);
    if (!wb)
        return 1;

    // A fixed creation date keeps the committed file the same from run to run.
    lxw_doc_properties props = {};
    props.title = const_cast<char*>("Product import template");
    props.created = 1735689600; // 2025-01-01
    workbook_set_properties(wb, &props);

    lxw_format* heading = workbook_add_format(wb);
    format_set_bold(heading);
    format_set_font_color(heading, LXW_COLOR_WHITE);
    format_set_bg_color(heading, 0x047C73);
    format_set_border(heading, LXW_BORDER_THIN);
    lxw_format* text = workbook_add_format(wb);
    // The text format keeps a typed code as it is: as a number, 00123 would become 123.
    format_set_num_format(text, "@");

    struct Column {
        const char* heading;
        double width;
        const char* rule;
    };
    // The order here is the column order, A to J. Both loops below count to 10, so a column added
    // or removed means changing them too, and the row of the note.
    const Column columns[] = {
        {"Product Name", 28, "Required."},
        {"Item Code", 16, "Required; a whole number (the barcode digits)."},
        {"Brand", 16, "Optional."},
        {"Category", 16, "Optional."},
        {"Manufacturer", 18, "Optional."},
        {"Purchase Price", 15, "Required; greater than 0."},
        {"Sale Price", 13, "Required; greater than 0 and greater than the purchase price."},
        {"Quantity", 11, "Required; 0 or more. Replaces the stock of a product that already exists."},
        {"Unit", 10, "Optional, such as pcs or kg."},
        {"Low Quantity Threshold", 22, "Optional; 0 or more. 10 when left empty."},
    };

    // Sheets stand in the order they are added, so this one has to come before the instructions.
    lxw_worksheet* sheet = workbook_add_worksheet(wb, "Products");
    for (lxw_col_t c = 0; c < 10; ++c) {
        worksheet_write_string(sheet, 0, c, columns[c].heading, heading);
        // The format applies to cells that have none of their own, so column B (c == 1) takes
        // codes as text while its heading keeps the heading format.
        worksheet_set_column(sheet, c, c, columns[c].width, c == 1 ? text : nullptr);
    }
    worksheet_freeze_panes(sheet, 1, 0);

    lxw_worksheet* help = workbook_add_worksheet(wb, "Instructions");
    worksheet_set_column(help, 0, 0, 24, nullptr);
    worksheet_set_column(help, 1, 1, 80, nullptr);
    worksheet_write_string(help, 0, 0, "Column", heading);
    worksheet_write_string(help, 0, 1, "What to write", heading);
    for (lxw_row_t r = 0; r < 10; ++r) {
        // Row 0 holds the headings, so r = 0 to 9 fills rows 1 to 10. The note at row 12 leaves
        // row 11 empty between them.
        worksheet_write_string(help, r + 1, 0, columns[r].heading, nullptr);
        worksheet_write_string(help, r + 1, 1, columns[r].rule, nullptr);
    }
    worksheet_write_string(help, 12, 0, "Note", nullptr);
    worksheet_write_string(help, 12, 1,
                           "Fill one product per row on the first sheet, below the headings. A row whose item code "
                           "already exists in your branch updates that product.",
                           nullptr);

    // The file is written here, so a bad path or a full disk shows up only now. The call also
    // frees the workbook with its sheets and formats: none of them may be used afterwards.
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        std::fprintf(stderr, "could not write %s: %s\n", argv[1], lxw_strerror(rc));
        return 1;
    }
    return 0;
}
