/*
 * Builds a scrolling page of shop settings from the record of one shared controller and hands the
 * edited form back to it. The constructor creates the cards, then fills them from the stored
 * record, and after that derives the visible printer row, the barcode preview and the logo. The
 * barcode numbers are kept in int members which the number fields write to; preview, save and test
 * prints read those members, not the field text. validate() writes its messages into error labels
 * found by field name in m_errors, and saveAll() stops when it refuses. Test prints work on a copy
 * of the current form, saved or not.
 */
#include "settings/ui/ShopSettingsScreen.h"

#include "core/WithReason.h"
#include "i18n/I18n.h"
#include "i18n/TooLong.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "documents/BarcodePreview.h"
#include "settings/ShopDetailsController.h"
#include "widgets/FieldFocus.h"
#include "widgets/FormKeys.h"
#include "widgets/Theme.h"
#include "widgets/Dialogs.h"
#include "widgets/FieldMessage.h"
#include "widgets/Icons.h"
#include "widgets/ImageButton.h"
#include "widgets/SyncStatusWidget.h"
#include "widgets/Toast.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shown by loadExistingData() when the stored record has no note or an empty one. They are
// ordinary text once in the field, so the next save stores them as the shop's own note.
const QString kPurchaseNoteDefault =
    QStringLiteral("Thank you for your purchase!\nPlease keep this receipt for warranty purposes.");
const QString kSaleNoteDefault = QStringLiteral("شكرا لاختيارك متجرنا!\nيرجى الاحتفاظ بهذه الفاتورة لأغراض الضمان.");

// The body argument is an output: it returns the layout, already holding the header row, into
// which the caller puts the card's contents. The frame has no parent yet and gets one when the
// caller adds it to a layout. A headerExtra may also come without a parent, as the frame takes it
// over.
QFrame* card(const QString& title, QVBoxLayout*& body, QWidget* headerExtra = nullptr)
{
    auto* frame = new QFrame();
    frame->setObjectName(QStringLiteral("settingsCard"));
    // The rule names the frame by its object name, so background and border stay off the child
    // widgets, which would otherwise inherit a rule without a selector.
    frame->setStyleSheet(QStringLiteral("#settingsCard { background: white; border: 1px solid #E0E0E0; border-radius: 10px; }"));
    body = new QVBoxLayout(frame);
    body->setContentsMargins(16, 12, 16, 16);
    body->setSpacing(8);
    auto* head = new QHBoxLayout();
    auto* label = new QLabel(title, frame);
    label->setStyleSheet(QStringLiteral("font-weight: bold; color: %1; border: none;").arg(Theme::accent.name()));
    head->addWidget(label);
    head->addStretch();
    if (headerExtra) {
        headerExtra->setParent(frame);
        head->addWidget(headerExtra);
    }
    body->addLayout(head);
    return frame;
}

// A card whose header holds a print button.
QFrame* printCard(const QString& title, QVBoxLayout*& body, const QString& tooltip, const QString& name,
                  QObject* receiver, const std::function<void()>& print)
{
    // Created without a parent because the frame doesn't exist yet; card() adopts the button. The
    // receiver is the context of the connection, so the print callback is dropped when that object
    // is destroyed.
    auto* b = new QToolButton();
    b->setObjectName(name);
    b->setText(QStringLiteral("🖨"));
    b->setToolTip(tooltip);
    b->setAutoRaise(true);
    QObject::connect(b, &QToolButton::clicked, receiver, print);
    return card(title, body, b);
}

// A field's caption: a click on it puts the caret in the field.
QLabel* caption(const QString& text, QWidget* field, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    FieldFocus::clickFocuses(label, field);
    return label;
}

// A missing note and an empty one are treated alike. A note of spaces counts as text and is
// returned unchanged.
QString noteOrDefault(const std::optional<QString>& note, const QString& fallback)
{
    return note && !note->isEmpty() ? *note : fallback;
}

} // namespace

// The controller is used without a null check from here on, so it must be in the Registry before
// the page is created. The order below matters too: loading writes straight into widgets that the
// build methods create.
ShopSettingsScreen::ShopSettingsScreen(QWidget* parent)
    : QWidget(parent)
    , m_controller(Registry::find<ShopDetailsController>())
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);

    auto* header = new QHBoxLayout();
    auto* title = new QLabel(tk("business_settings_title"), this);
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold;"));
    header->addWidget(title);
    header->addStretch();
    SyncStatusWidget::Look look;
    look.tooltip = tk("sync_business_settings");
    look.buttonColor = Theme::primary;
    look.syncingText = tk("syncing_business");
    look.syncedText = tk("business_synced");
    look.failedText = tk("sync_failed_lower");
    look.syncingColor = Theme::info;
    look.syncedColor = Theme::success;
    look.failedColor = Theme::danger;
    look.syncedIcon = Icons::Kind::Check;
    // The indicator reads the sync state through callbacks that capture the page. It is a child of
    // the page, so the callbacks aren't kept beyond the page's own life.
    auto* indicator = new SyncStatusWidget({[this] { return m_controller->isSyncing(); },
                                            [this] { return m_controller->syncStatus(); }, [this] { syncNow(); }},
                                           look, this);
    connect(m_controller, &ShopDetailsController::syncChanged, indicator, &SyncStatusWidget::refresh);
    header->addWidget(indicator);
    auto* help = new QToolButton(this);
    help->setObjectName(QStringLiteral("help"));
    help->setText(QStringLiteral("?"));
    help->setToolTip(tk("help"));
    connect(help, &QToolButton::clicked, this, &ShopSettingsScreen::showHelp);
    header->addWidget(help);
    outer->addLayout(header);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setSpacing(16);
    column->addWidget(buildInfoCard());
    column->addWidget(buildPrinterCard());
    column->addWidget(buildNotesCard());
    auto* row = new QHBoxLayout();
    // The barcode card gets two parts of the width and the column with preview and salary card one
    // part.
    row->addWidget(buildBarcodeCard(), 2);
    auto* right = new QVBoxLayout();
    right->addWidget(buildPreviewCard());
    right->addWidget(buildSalaryCard());
    right->addStretch();
    row->addLayout(right, 1);
    column->addLayout(row);
    column->addStretch();
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    auto* bottom = new QHBoxLayout();
    bottom->addStretch();
    m_printAll = new QPushButton(tk("test_print_all"), this);
    m_printAll->setObjectName(QStringLiteral("testPrintAll"));
    connect(m_printAll, &QPushButton::clicked, this, &ShopSettingsScreen::printAllTests);
    m_save = new QPushButton(tk("save_all_settings"), this);
    m_save->setObjectName(QStringLiteral("saveAll"));
    m_save->setStyleSheet(
        QStringLiteral("background: %1; color: white; padding: 8px 18px; font-weight: bold;").arg(Theme::accent.name()));
    connect(m_save, &QPushButton::clicked, this, [this] { saveAll(); });
    bottom->addWidget(m_printAll);
    bottom->addWidget(m_save);
    outer->addLayout(bottom);
    // Enter walks the typed fields, page order, to the save button; Shift+Enter
    // is a new line of the address. The invoice notes, texts of several lines,
    // keep Enter for their lines.
    FormKeys::walk(this, {m_name, m_phone, m_currency, m_address, m_width, m_height, m_textSize, m_sample, m_alertDay},
                   m_save);

    // The logo alone follows the controller's changes. Connecting loadExistingData() here as well
    // would overwrite text the user has typed but not saved.
    connect(m_controller, &ShopDetailsController::changed, this, &ShopSettingsScreen::showLogo);

    // The explicit updates after loading are needed because loading doesn't reliably trigger them.
    // A stored type of "thermal" selects index 0, which is already current, so no
    // currentIndexChanged is emitted and both printer rows would stay visible. The barcode numbers
    // are set with setText(), which doesn't reach the textEdited handler either.
    loadExistingData();
    updatePrinterFields();
    updatePreview();
    showLogo();
    // A record that arrives now shows the next time the page opens.
    m_controller->downloadShopDetailsFromServer();
}

// --- building ---------------------------------------------------------------

template <class Field>
Field* ShopSettingsScreen::labelled(Field* field, const QString& name, const QString& label, QWidget* parent,
                                    QVBoxLayout* into)
{
    // Stacks caption, field and error label in that order. The name serves twice, as the key in
    // m_errors and as the object name validate() looks up to focus the field, so it must be unique
    // on the page.
    into->addWidget(caption(label, field, parent));
    field->setObjectName(name);
    into->addWidget(field);
    auto* error = new QLabel(parent);
    // The label for "phone" is named "phoneError", which keeps it apart from the field when
    // searching by object name.
    error->setObjectName(name + QStringLiteral("Error"));
    error->setStyleSheet(QStringLiteral("color: %1; border: none;").arg(Theme::danger.name()));
    // Hidden means no error: validate() shows the label when it refuses the field, and
    // fieldError() ignores the text of a hidden one.
    error->hide();
    into->addWidget(error);
    FieldMessage::clearOnEdit(field, error);
    m_errors.insert(name, error);
    return field;
}

QLineEdit* ShopSettingsScreen::addLine(const QString& name, const QString& label, QWidget* parent, QVBoxLayout* into)
{
    // Field is deduced from the argument, QLineEdit here and QPlainTextEdit in addText(), so the
    // caller gets the concrete type back without a cast.
    return labelled(new QLineEdit(parent), name, label, parent, into);
}

QPlainTextEdit* ShopSettingsScreen::addText(const QString& name, const QString& label, QWidget* parent,
                                            QVBoxLayout* into)
{
    auto* edit = new QPlainTextEdit(parent);
    // Room for three lines plus 16 pixels for frame and margins: with a line spacing of 17 the
    // height is 17 * 3 + 16 = 67. Longer text scrolls inside the field.
    edit->setFixedHeight(edit->fontMetrics().lineSpacing() * 3 + 16);
    return labelled(edit, name, label, parent, into);
}

// Ties a number field to an int of the page. The target must be initialised, since it supplies the
// first text, and must outlive the field, since the handler keeps the pointer. No error label is
// registered, so validate() can't mark such a field by name.
QLineEdit* ShopSettingsScreen::addNumber(const QString& name, const QString& label, int fallback, int* target,
                                         QWidget* parent, QVBoxLayout* into)
{
    auto* edit = new QLineEdit(QString::number(*target), parent);
    into->addWidget(caption(label, edit, parent));
    edit->setObjectName(name);
    // An empty field counts as unfinished input for the validator, not as refused input, so the
    // handler below still receives text that is no number.
    edit->setValidator(new QIntValidator(0, 100000, edit));
    edit->setInputMethodHints(Qt::ImhDigitsOnly);
    FieldFocus::selectsNumbers({edit});
    // Every change is stored at once; text that is no number stores the default.
    connect(edit, &QLineEdit::textEdited, this, [this, edit, fallback, target](const QString& text) {
        bool ok = false;
        const int value = text.toInt(&ok);
        *target = ok ? value : fallback;
        // Clearing the width field gives an empty text, toInt() fails, m_barcodeWidth becomes 260
        // and the field shows 260 again. setText() doesn't emit textEdited, so the handler isn't
        // entered a second time.
        if (!ok)
            edit->setText(QString::number(*target));
        // Must come after the target is written, because the preview draws from the members.
        updatePreview();
    });
    into->addWidget(edit);
    return edit;
}

// In each pair the first string is the stored value and the second the text shown. Keeping the
// value as item data means a translated caption never ends up in the saved record. An empty label
// leaves out the caption.
QComboBox* ShopSettingsScreen::addChoice(const QString& name, const QString& label,
                                         const QList<QPair<QString, QString>>& choices, QWidget* parent,
                                         QVBoxLayout* into)
{
    auto* box = new QComboBox(parent);
    if (!label.isEmpty())
        into->addWidget(caption(label, box, parent));
    box->setObjectName(name);
    // The first item added becomes the current one by itself, before the callers connect to the
    // box, so a fresh box always has a value and that first selection calls no slot of the page.
    for (const auto& c : choices)
        box->addItem(c.second, c.first);
    into->addWidget(box);
    return box;
}

void ShopSettingsScreen::selectValue(QComboBox* box, const QString& value)
{
    // The lookup is exact and case-sensitive on the stored value. With the choices "80mm" and
    // "58mm", a value of "100mm" gives -1, is appended with the caption "100MM", and the count of
    // 3 makes its index 2.
    int i = box->findData(value);
    if (i < 0) {
        // A value from the server that the page doesn't offer is kept and saved back.
        box->addItem(value.toUpper(), value);
        i = box->count() - 1;
    }
    box->setCurrentIndex(i);
}

QString ShopSettingsScreen::valueOf(const QComboBox* box)
{
    // With no current item the data is an invalid QVariant, which converts to an empty string.
    return box->currentData().toString();
}

QWidget* ShopSettingsScreen::buildInfoCard()
{
    QVBoxLayout* body = nullptr;
    QFrame* frame = card(tk("business_information"), body);
    // Short fields and logo share the width equally; the address goes into the body below them and
    // so gets the full width.
    auto* top = new QHBoxLayout();
    auto* fields = new QVBoxLayout();
    m_name = addLine(QStringLiteral("businessName"), tk("business_name"), frame, fields);
    m_phone = addLine(QStringLiteral("phone"), tk("phone_number"), frame, fields);
    m_currency = addLine(QStringLiteral("currency"), tk("currency"), frame, fields);
    top->addLayout(fields, 1);

    auto* logoColumn = new QVBoxLayout();
    logoColumn->addWidget(new QLabel(tk("shop_logo"), frame));
    m_logo = new ImageButton(frame);
    m_logo->setObjectName(QStringLiteral("logo"));
    m_logo->setFixedHeight(180);
    m_logo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Lets the placeholder icon and the upload prompt from showLogo() appear together.
    m_logo->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    connect(m_logo, &QToolButton::clicked, this, &ShopSettingsScreen::pickLogo);
    logoColumn->addWidget(m_logo);
    auto* hint = new QLabel(tk("logo_recommended"), frame);
    hint->setStyleSheet(QStringLiteral("color: %1; border: none;").arg(Theme::hint.name()));
    logoColumn->addWidget(hint);
    top->addLayout(logoColumn, 1);
    body->addLayout(top);
    m_address = addText(QStringLiteral("address"), tk("address"), frame, body);
    return frame;
}

QWidget* ShopSettingsScreen::buildPrinterCard()
{
    QVBoxLayout* body = nullptr;
    QFrame* frame = printCard(tk("printer_settings"), body, tk("test_print_invoice"),
                              QStringLiteral("printInvoice"), this, [this] { printInvoiceTest(); });
    m_printerType = addChoice(QStringLiteral("printerType"), tk("default_printer_type"),
                              {{QStringLiteral("thermal"), tk("thermal_caps")}, {QStringLiteral("a4"), QStringLiteral("A4")}},
                              frame, body);
    // Caption and box sit in a widget of their own so that updatePrinterFields() can hide both
    // with one call. Hiding a row doesn't clear its choice, and saveAll() stores both sizes
    // whichever row is visible.
    m_thermalRow = new QWidget(frame);
    auto* thermal = new QVBoxLayout(m_thermalRow);
    thermal->setContentsMargins(0, 0, 0, 0);
    m_thermalSize = addChoice(QStringLiteral("thermalSize"), tk("thermal_printer_size"),
                              {{QStringLiteral("80mm"), QStringLiteral("80MM")}, {QStringLiteral("58mm"), QStringLiteral("58MM")}},
                              m_thermalRow, thermal);
    body->addWidget(m_thermalRow);
    m_a4Row = new QWidget(frame);
    auto* a4 = new QVBoxLayout(m_a4Row);
    a4->setContentsMargins(0, 0, 0, 0);
    m_a4Layout = addChoice(QStringLiteral("a4Layout"), tk("a4_printer_layout"),
                           {{QStringLiteral("standard"), tk("standard_caps")},
                            {QStringLiteral("compact"), tk("compact_caps")}},
                           m_a4Row, a4);
    body->addWidget(m_a4Row);
    // Connected after both rows exist, because the slot changes the visibility of both.
    connect(m_printerType, &QComboBox::currentIndexChanged, this, &ShopSettingsScreen::updatePrinterFields);
    return frame;
}

QWidget* ShopSettingsScreen::buildNotesCard()
{
    QVBoxLayout* body = nullptr;
    QFrame* frame = card(tk("note_settings"), body);
    const QList<QPair<QString, QString>> sides = {{QStringLiteral("left"), tk("left")},
                                                  {QStringLiteral("right"), tk("right")}};
    // One pass for the purchase note and one for the sale note. The conditional expressions at the
    // end of the loop yield the member itself, so each pass sets its own pair of pointers.
    for (const bool purchase : {true, false}) {
        auto* row = new QHBoxLayout();
        auto* noteColumn = new QVBoxLayout();
        QPlainTextEdit* note = addText(purchase ? QStringLiteral("purchaseNote") : QStringLiteral("saleNote"),
                                       purchase ? tk("purchase_note") : tk("sale_note"), frame,
                                       noteColumn);
        auto* sideColumn = new QVBoxLayout();
        QComboBox* side = addChoice(purchase ? QStringLiteral("purchaseNoteSide") : QStringLiteral("saleNoteSide"),
                                    tk("side"), sides, frame, sideColumn);
        sideColumn->addStretch();
        row->addLayout(noteColumn, 3);
        row->addLayout(sideColumn, 1);
        body->addLayout(row);
        (purchase ? m_purchaseNote : m_saleNote) = note;
        (purchase ? m_purchaseSide : m_saleSide) = side;
    }
    return frame;
}

QWidget* ShopSettingsScreen::buildBarcodeCard()
{
    QVBoxLayout* body = nullptr;
    QFrame* frame = printCard(tk("barcode_settings"), body, tk("test_print_barcode"),
                              QStringLiteral("printBarcode"), this, [this] { printBarcodeTest(); });
    m_barcodeType = addChoice(QStringLiteral("barcodeType"), tk("barcode_type"),
                              {{QStringLiteral("code128"), QStringLiteral("CODE128")},
                               {QStringLiteral("code39"), QStringLiteral("CODE39")}},
                              frame, body);
    // This card is built before the preview card, so a signal from its controls could come before
    // there is a preview; updatePreview() checks for that.
    connect(m_barcodeType, &QComboBox::currentIndexChanged, this, &ShopSettingsScreen::updatePreview);
    auto* size = new QHBoxLayout();
    auto* w = new QVBoxLayout();
    auto* h = new QVBoxLayout();
    // 260, 60 and 14 are what a field falls back to when its text is no number. The text shown at
    // first comes from the members instead.
    m_width = addNumber(QStringLiteral("barcodeWidth"), tk("width_px"), 260, &m_barcodeWidth, frame, w);
    m_height = addNumber(QStringLiteral("barcodeHeight"), tk("height_px"), 60, &m_barcodeHeight, frame, h);
    size->addLayout(w);
    size->addLayout(h);
    body->addLayout(size);
    auto* text = new QHBoxLayout();
    auto* t = new QVBoxLayout();
    m_textSize = addNumber(QStringLiteral("barcodeTextSize"), tk("text_size"), 14, &m_barcodeTextSize, frame, t);
    text->addLayout(t);
    m_showText = new QCheckBox(tk("show_text"), frame);
    m_showText->setObjectName(QStringLiteral("showText"));
    connect(m_showText, &QCheckBox::toggled, this, &ShopSettingsScreen::updatePreview);
    text->addWidget(m_showText, 0, Qt::AlignBottom);
    body->addLayout(text);
    body->addStretch();
    return frame;
}

QWidget* ShopSettingsScreen::buildPreviewCard()
{
    QVBoxLayout* body = nullptr;
    QFrame* frame = card(tk("barcode_preview"), body);
    m_sample = addLine(QStringLiteral("sampleText"), tk("sample_text"), frame, body);
    // Set before the signal is connected, so this text doesn't ask for a preview while the widgets
    // below are still to be created.
    m_sample->setText(QStringLiteral("123456"));
    connect(m_sample, &QLineEdit::textChanged, this, &ShopSettingsScreen::updatePreview);
    m_preview = new BarcodePreview(frame);
    m_preview->setObjectName(QStringLiteral("barcodePreview"));
    body->addWidget(m_preview);
    m_dimensions = new QLabel(frame);
    m_dimensions->setObjectName(QStringLiteral("dimensions"));
    m_dimensions->setStyleSheet(QStringLiteral("color: %1; border: none;").arg(Theme::muted.name()));
    body->addWidget(m_dimensions);
    return frame;
}

QWidget* ShopSettingsScreen::buildSalaryCard()
{
    QVBoxLayout* body = nullptr;
    QFrame* frame = card(tk("salary_alert"), body);
    m_alert = new QCheckBox(tk("enable_salary_alerts"), frame);
    m_alert->setObjectName(QStringLiteral("salaryAlert"));
    body->addWidget(m_alert);
    // Holds caption, field and error label together, so a message about the day disappears with
    // the row when alerts are switched off.
    m_alertDayRow = new QWidget(frame);
    auto* dayColumn = new QVBoxLayout(m_alertDayRow);
    dayColumn->setContentsMargins(0, 0, 0, 0);
    m_alertDay = addLine(QStringLiteral("alertDay"), tk("alert_day"), m_alertDayRow, dayColumn);
    // A hint for on-screen keyboards that doesn't restrict typing on others. The field has no
    // validator, so validate() has to check both that the text is a number and its range.
    m_alertDay->setInputMethodHints(Qt::ImhDigitsOnly);
    FieldFocus::selectsNumbers({m_alertDay});
    body->addWidget(m_alertDayRow);
    // The toggled signal is emitted on a change, not for the starting state, so the row must be
    // hidden here to match the unchecked box.
    m_alertDayRow->setVisible(false);
    connect(m_alert, &QCheckBox::toggled, m_alertDayRow, &QWidget::setVisible);
    return frame;
}

// --- state ------------------------------------------------------------------

void ShopSettingsScreen::loadExistingData()
{
    // Without a record the form stays as it was built: first choices selected, shop fields and
    // notes blank. The default notes aren't filled in, since that happens further down.
    const auto& record = m_controller->shopDetails();
    if (!record)
        return;
    const ShopSettings& s = record->settings;
    m_name->setText(record->shopName);
    m_phone->setText(record->shopPhone);
    m_address->setPlainText(record->shopAddress);
    m_currency->setText(record->shopCurrency);
    m_alertDay->setText(QString::number(s.salaryAlertDay));
    m_purchaseNote->setPlainText(noteOrDefault(s.purchaseInvoiceNote, kPurchaseNoteDefault));
    m_saleNote->setPlainText(noteOrDefault(s.saleInvoiceNote, kSaleNoteDefault));
    // This can already redraw the preview through the type's signal, still with the old sizes; the
    // constructor draws it again once loading is done.
    selectValue(m_barcodeType, s.barcodeType);
    m_showText->setChecked(s.showText);
    // Checking the box shows the day row through its toggled signal. When the stored value is
    // false nothing changes and the row stays hidden.
    m_alert->setChecked(s.salaryAlertEnabled);
    // Members and fields must be set together. setText() doesn't emit textEdited, so the handler
    // in addNumber() won't copy a loaded number into its member.
    m_barcodeWidth = s.barcodeWidth;
    m_barcodeHeight = s.barcodeHeight;
    m_barcodeTextSize = s.barcodeTextSize;
    m_width->setText(QString::number(m_barcodeWidth));
    m_height->setText(QString::number(m_barcodeHeight));
    m_textSize->setText(QString::number(m_barcodeTextSize));
    selectValue(m_printerType, s.defaultPrinterType);
    selectValue(m_thermalSize, s.thermalPrinterSize);
    selectValue(m_a4Layout, s.a4PrinterSize);
    selectValue(m_purchaseSide, s.purchaseNoteSide);
    selectValue(m_saleSide, s.saleNoteSide);
}

void ShopSettingsScreen::updatePrinterFields()
{
    // Whatever isn't exactly "thermal" counts as A4, including a value that selectValue() added
    // from the stored record.
    const bool thermal = valueOf(m_printerType) == QLatin1String("thermal");
    m_thermalRow->setVisible(thermal);
    m_a4Row->setVisible(!thermal);
}

void ShopSettingsScreen::updatePreview()
{
    // Barcode controls are connected to this slot before buildPreviewCard() creates these widgets.
    if (!m_preview || !m_sample)
        return;
    m_preview->setBarcode(Barcode::symbologyForPreview(valueOf(m_barcodeType)), m_sample->text(), m_barcodeWidth,
                          m_barcodeHeight, m_showText->isChecked(), m_barcodeTextSize);
    // arg() fills the lowest-numbered placeholder first, so the translated text has to give the
    // width a lower number than the height.
    m_dimensions->setText(tk("dimensions").arg(m_barcodeWidth).arg(m_barcodeHeight));
}

void ShopSettingsScreen::showLogo()
{
    // The pixmap stays null both when there are no bytes and when they can't be decoded, so both
    // cases end in the placeholder with the upload prompt.
    const QByteArray bytes = m_controller->logoBytes();
    QPixmap pixmap;
    if (!bytes.isEmpty())
        pixmap.loadFromData(bytes);
    // The logo whole, fitted to the area at whatever size the layout gives it.
    m_logo->setImage(pixmap);
    if (pixmap.isNull()) {
        m_logo->setIcon(QIcon(Icons::pixmap(Icons::Kind::StoreMall, Theme::hint, 48)));
        m_logo->setIconSize(QSize(48, 48));
        m_logo->setText(tk("click_to_upload_logo"));
    } else {
        m_logo->setText(QString());
    }
}

void ShopSettingsScreen::setBusy(bool busy)
{
    // A plain flag, not a counter: one setBusy(false) ends the busy state however often it was
    // set. The signal goes out last, so its receivers find the buttons already switched.
    m_busy = busy;
    m_printAll->setEnabled(!busy);
    m_save->setEnabled(!busy);
    m_save->setText(busy ? QStringLiteral("⏳") : tk("save_all_settings"));
    emit busyChanged(busy);
}

QString ShopSettingsScreen::fieldError(const QString& fieldName) const
{
    // An unknown name gives a null label and so an empty result. isHidden() looks at the label's
    // own state, whereas isVisible() would also be false while the page itself isn't shown, and
    // errors could then not be read.
    const QLabel* label = m_errors.value(fieldName);
    return label && !label->isHidden() ? label->text() : QString();
}

bool ShopSettingsScreen::validate()
{
    // The checks don't stop at the first failure, so one attempt shows the messages of all refused
    // fields, while the focus goes to the first of them.
    bool ok = true;
    QString firstRefused;
    auto mark = [&](const QString& name, bool good, const QString& message) {
        // The name must belong to a field made by labelled(), as the label is used without a null
        // check. A good result also clears a message left from an earlier attempt.
        QLabel* label = m_errors.value(name);
        label->setText(good ? QString() : message);
        label->setVisible(!good);
        // Relies on ok not being updated yet. If phone and address both fail, ok is still true at
        // phone, which is remembered, and already false at address.
        if (!good && ok)
            firstRefused = name;
        ok = ok && good;
    };
    // Required, and no longer than the invoices have room for.
    const auto printed = [&](const QString& name, const QString& label, const QString& text, int bound) {
        // Emptiness is tested first so that the missing text gets its own message; otherwise an
        // empty error from the length check means the text fits. A text of spaces passes as filled
        // in.
        const QString why = text.isEmpty() ? tk("this_field_is_required") : TooLong::check({{label, text, bound}}).error();
        mark(name, why.isEmpty(), why);
    };
    printed(QStringLiteral("businessName"), tk("business_name"), m_name->text(), TextBounds::name);
    printed(QStringLiteral("phone"), tk("phone_number"), m_phone->text(), TextBounds::code);
    printed(QStringLiteral("currency"), tk("currency"), m_currency->text(), TextBounds::code);
    printed(QStringLiteral("address"), tk("address"), m_address->toPlainText(), TextBounds::description);
    printed(QStringLiteral("purchaseNote"), tk("purchase_note"), m_purchaseNote->toPlainText(), TextBounds::description);
    printed(QStringLiteral("saleNote"), tk("sale_note"), m_saleNote->toPlainText(), TextBounds::description);
    mark(QStringLiteral("sampleText"), !m_sample->text().isEmpty(), tk("this_field_is_required"));
    // Starts as true so that with alerts off the hidden day field can't block saving. With alerts
    // on, "31" passes, while "0", "32" and an empty text are refused.
    bool dayOk = true;
    if (m_alert->isChecked()) {
        const int day = m_alertDay->text().toInt(&dayOk);
        dayOk = dayOk && day >= 1 && day <= 31;
    }
    mark(QStringLiteral("alertDay"), dayOk, tk("enter_valid_day"));
    // The message may be below the fold: its field comes into view with the keys.
    if (QWidget* field = firstRefused.isEmpty() ? nullptr : findChild<QWidget*>(firstRefused))
        FormKeys::focusInView(field);
    return ok;
}

// --- actions ----------------------------------------------------------------

bool ShopSettingsScreen::saveAll()
{
    // The busy test comes first, so a call during a running save or print returns false without
    // touching error labels or focus.
    if (m_busy || !validate())
        return false;
    setBusy(true);
    ShopDetails d;
    // The record is assembled anew from the form, so the ids must be carried over for it to remain
    // the same record. On a first save there is nothing to copy and they keep their defaults.
    if (const auto& loaded = m_controller->shopDetails()) {
        d.id = loaded->id;
        d.branchId = loaded->branchId;
        d.serverId = loaded->serverId;
    }
    d.collapsmenu = 0;
    d.shopName = m_name->text();
    d.shopPhone = m_phone->text();
    d.shopAddress = m_address->toPlainText();
    d.shopCurrency = m_currency->text();
    // The picked image lives in the controller, not in a widget of the form. With no bytes the
    // field is left unset instead of being given an empty array.
    const QByteArray logo = m_controller->logoBytes();
    if (!logo.isEmpty())
        d.shopLogo = logo;
    // The loaded record's status isn't carried over: whatever it was, an edited record goes out as
    // "pending".
    d.syncStatus = QStringLiteral("pending");
    d.isDeleted = false;
    ShopSettings& s = d.settings;
    s.barcodeType = valueOf(m_barcodeType);
    s.barcodeWidth = m_barcodeWidth;
    s.barcodeHeight = m_barcodeHeight;
    s.showText = m_showText->isChecked();
    s.barcodeTextSize = m_barcodeTextSize;
    s.defaultPrinterType = valueOf(m_printerType);
    s.thermalPrinterSize = valueOf(m_thermalSize);
    s.a4PrinterSize = valueOf(m_a4Layout);
    s.purchaseInvoiceNote = m_purchaseNote->toPlainText();
    s.purchaseNoteSide = valueOf(m_purchaseSide);
    s.saleInvoiceNote = m_saleNote->toPlainText();
    s.saleNoteSide = valueOf(m_saleSide);
    s.salaryAlertEnabled = m_alert->isChecked();
    // validate() skips the day while alerts are off, so an empty text can get here; it is stored
    // as 1.
    bool dayOk = false;
    const int day = m_alertDay->text().toInt(&dayOk);
    s.salaryAlertDay = dayOk ? day : 1;
    // The currency is held both in the record and in its settings; writing the same text to both
    // keeps them equal.
    s.shopCurrency = d.shopCurrency;

    const Outcome saved = m_controller->saveShopDetails(d);
    if (saved)
        NotificationWidget::show(this, Theme::success, NotificationWidget::Icon::Success,
                                 tk("business_settings_saved"));
    else
        NotificationWidget::show(this, Theme::danger, NotificationWidget::Icon::Error,
                                 withReason(tk("business_settings_not_saved"), saved.error()));
    setBusy(false);
    return saved.ok();
}

TestPrints::Values ShopSettingsScreen::printValues() const
{
    // Takes the form as it stands, without validate(), so unsaved and incomplete entries can be
    // tried out. The sale note and its side are included, the purchase note is not.
    TestPrints::Values v;
    v.printerType = valueOf(m_printerType);
    v.thermalSize = valueOf(m_thermalSize);
    v.a4Layout = valueOf(m_a4Layout);
    v.businessName = m_name->text();
    v.phone = m_phone->text();
    v.address = m_address->toPlainText();
    v.currency = m_currency->text();
    v.saleNote = m_saleNote->toPlainText();
    v.saleNoteSide = valueOf(m_saleSide);
    v.barcodeType = valueOf(m_barcodeType);
    v.barcodeWidth = m_barcodeWidth;
    v.barcodeHeight = m_barcodeHeight;
    v.barcodeTextSize = m_barcodeTextSize;
    v.showText = m_showText->isChecked();
    v.sampleText = m_sample->text();
    v.logo = m_controller->logoBytes();
    return v;
}

Printing::Outcome ShopSettingsScreen::runPrint(const char* failureText, const std::function<Document()>& build)
{
    // Takes a function instead of a finished document so that drawing happens inside the try
    // block. An exception from it becomes a Failed outcome, and the code still reaches the
    // setBusy(false) below.
    setBusy(true);
    Printing::Outcome out;
    try {
        out = Printing::handOver(build(), QStringLiteral("Document"), this);
    } catch (const std::exception& e) {
        // A sample that cannot be drawn (a barcode its type refuses) fails like a refused print.
        out.kind = Printing::Outcome::Kind::Failed;
        out.error = QString::fromUtf8(e.what());
    }
    // Failed and Saved are the two outcomes that show a toast; any other kind is returned without
    // a message. failureText is read as Latin-1, so it must not hold UTF-8 text beyond ASCII.
    if (out.kind == Printing::Outcome::Kind::Failed)
        ToastHelper::showErrorToast(withReason(QString::fromLatin1(failureText), out.error), this);
    else if (out.kind == Printing::Outcome::Kind::Saved)
        ToastHelper::showSuccessToast(QStringLiteral("PDF saved: ") + out.path, this);
    setBusy(false);
    return out;
}

Printing::Outcome ShopSettingsScreen::printInvoiceTest()
{
    // The lambda holds its own copy of the values, so the document is built from the form as it
    // was at the click and doesn't read the widgets.
    const TestPrints::Values v = printValues();
    return runPrint("Failed to print invoice: ", [v] { return TestPrints::invoiceTest(v); });
}

Printing::Outcome ShopSettingsScreen::printBarcodeTest()
{
    const TestPrints::Values v = printValues();
    return runPrint("Failed to print barcode: ", [v] { return TestPrints::barcodeTest(v); });
}

void ShopSettingsScreen::printAllTests()
{
    // The invoice is printed even if the barcode failed, as the first outcome isn't looked at.
    // Each print sets and clears the busy state itself, so it is briefly off between the two.
    printBarcodeTest();
    printInvoiceTest();
}

void ShopSettingsScreen::pickLogo()
{
    const QString path = Dialogs::openFile(this, tk("shop_logo"),
                                           {{QStringLiteral("Images"),
                                             {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                              QStringLiteral("bmp"), QStringLiteral("gif"), QStringLiteral("webp")}}});
    // An empty path means the dialog was cancelled; the present logo stays and no message appears.
    if (path.isEmpty())
        return;
    // The file has to open, hold data and decode as an image, tested in that order. A format for
    // which Qt has no image plugin at run time, possibly webp, is also reported as "not an image".
    QFile file(path);
    QString error;
    QByteArray bytes;
    if (!file.open(QIODevice::ReadOnly))
        error = file.errorString();
    else if ((bytes = file.readAll()).isEmpty() || QImage::fromData(bytes).isNull())
        error = QStringLiteral("not an image");
    if (!error.isEmpty()) {
        NotificationWidget::show(this, Theme::danger, NotificationWidget::Icon::Error,
                                 withReason(QStringLiteral("Error: Failed to select image"), error));
        return;
    }
    // The file's bytes are passed on as read, not re-encoded from the decoded image, which served
    // as a check. saveAll() gets them back through logoBytes().
    m_controller->setLogoBytes(bytes);
}

void ShopSettingsScreen::syncNow()
{
    // The result comes in a callback that uses the page, hence the guarded() wrapper around it.
    // Success shows a notice but doesn't reload the form, so text being typed is kept.
    m_controller->syncWithServer(guarded(this, [this](const Outcome& synced) {
        // A failed sync is not reported as an update.
        if (synced)
            NotificationWidget::show(this, Theme::success, NotificationWidget::Icon::Success,
                                     tk("business_settings_updated"));
        else
            NotificationWidget::show(this, Theme::danger, NotificationWidget::Icon::Error,
                                     tk("business_settings_sync_failed"));
    }));
}

void ShopSettingsScreen::showHelp()
{
    // The box can live on the stack because exec() blocks here until it is closed. Rich text is
    // set explicitly since the message relies on bold and line break markup.
    QMessageBox box(this);
    box.setWindowTitle(tk("business_settings_help"));
    box.setTextFormat(Qt::RichText);
    box.setText(QStringLiteral(
        "<b>Test Print Features:</b><br>"
        "• Barcode Test: Prints a sample barcode with current settings<br>"
        "• Invoice Test: Prints a sample invoice with selected format<br>"
        "• Test Print All: Prints both barcode and invoice samples<br><br>"
        "The test prints help verify how your settings will look when used in actual receipts and labels."));
    box.addButton(tk("ok"), QMessageBox::AcceptRole);
    box.exec();
}
