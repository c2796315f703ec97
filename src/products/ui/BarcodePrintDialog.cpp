/*
 * Shows one product's barcode label, asks for a number of copies and prints them, or offers to
 * save them as a PDF when there is no printer or printing fails. The constructor encodes the code
 * once; the preview, the print job and the saved file all draw from that result. m_showPreview,
 * m_generating and m_encoded.ok decide what is visible, and a change to them shows only through
 * updateView(). handleGenerate() runs the whole job: check the input, print, fall back to a folder
 * choice, write the file, close with a message.
 */
#include "products/ui/BarcodePrintDialog.h"

#include "i18n/I18n.h"
#include "widgets/FieldFocus.h"
#include "widgets/Icons.h"
#include "widgets/SoftShadow.h"
#include "widgets/Spinner.h"
#include "core/Session.h"
#include "core/TextRuns.h"
#include "widgets/Toast.h"
#include "widgets/Theme.h"

#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One answer for the whole process, empty at first. While it is set, showSaveLocationDialog()
// calls it and opens no window, so it stays in force for later dialogs until replaced.
BarcodePrintDialog::SaveLocationAnswer& saveLocationAnswer()
{
    static BarcodePrintDialog::SaveLocationAnswer answer;
    return answer;
}

// The label as it will print, on a white panel.
class LabelPreview : public QWidget {
public:
    LabelPreview(const Barcode::Encoded& code, const BarcodeLabels::Label& label, const BarcodeLabels::Style& style,
                 QWidget* parent)
        : QWidget(parent)
        , m_code(code)
        , m_label(label)
        , m_style(style)
    {
        setObjectName(QStringLiteral("labelPreview"));
        setMinimumSize(320, 170);
        SoftShadow::add(this, {12, {0, 2}, 40, 8});
    }
    // Leaves 380 × 190 inside the padding of paintEvent(), the label's own 2:1 shape, so neither
    // direction has spare room.
    QSize sizeHint() const override { return QSize(400, 210); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
        BarcodeLabels::paint(p, QRectF(rect()).adjusted(10, 10, -10, -10), m_code, m_label, m_style);
    }

private:
    Barcode::Encoded m_code;
    BarcodeLabels::Label m_label;
    BarcodeLabels::Style m_style;
};

} // namespace

void BarcodePrintDialog::setSaveLocationAnswerForTests(SaveLocationAnswer answer)
{
    saveLocationAnswer() = std::move(answer);
}

BarcodePrintDialog::BarcodePrintDialog(const QString& code, const QString& productName, const QString& price,
                                       QWidget* parent)
    : QDialog(parent)
    , m_label{code, productName, price}
{
    setObjectName(QStringLiteral("barcodePrintDialog"));
    setWindowTitle(tk("generate_barcode"));
    setModal(true);
    setMaximumWidth(500);
    setMinimumWidth(460);
    setStyleSheet(QStringLiteral("QDialog#barcodePrintDialog { background: white; }"));

    // Read once here: settings changed while the dialog is open don't reach it, and the style
    // stays the one the code was encoded with.
    m_style = BarcodeLabels::Style::fromShop(Session::instance().shop());
    // m_style and m_encoded must be set before the LabelPreview below is made, as it keeps copies
    // of them.
    m_encoded = BarcodeLabels::encode(code, m_style.barcodeType);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(24, 20, 24, 20);
    v->setSpacing(16);

    auto* head = new QHBoxLayout;
    auto* title = new QLabel(tk("generate_barcode"));
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 700;"));
    head->addWidget(title, 1);
    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("close"));
    close->setText(QStringLiteral("×"));
    close->setAutoRaise(true);
    close->setStyleSheet(QStringLiteral("font-size: 20px;"));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    head->addWidget(close);
    v->addLayout(head);

    auto* info = m_info = new QWidget;
    info->setObjectName(QStringLiteral("productInfo"));
    auto* iv = new QVBoxLayout(info);
    iv->setContentsMargins(0, 0, 0, 0);
    auto* name = new QLabel(productName);
    name->setObjectName(QStringLiteral("productName"));
    name->setWordWrap(true);
    name->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    iv->addWidget(name);
    iv->addWidget(new QLabel(tk("code_colon") + code));
    iv->addWidget(new QLabel(tk("price_colon") + price));
    v->addWidget(info);

    auto* preview = m_preview = new QWidget;
    auto* pv = new QVBoxLayout(preview);
    pv->setContentsMargins(6, 6, 6, 0);
    pv->addWidget(new LabelPreview(m_encoded, m_label, m_style, preview), 1);
    m_previewNote = new QLabel;
    m_previewNote->setObjectName(QStringLiteral("previewNote"));
    m_previewNote->setAlignment(Qt::AlignCenter);
    m_previewNote->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(Theme::muted.name()));
    pv->addWidget(m_previewNote);
    v->addWidget(preview);

    auto* caption = new QLabel(tk("number_of_copies"));
    caption->setStyleSheet(QStringLiteral("color: #555; font-size: 12px;"));
    v->addWidget(caption);
    auto* field = new QFrame;
    field->setObjectName(QStringLiteral("copiesFrame"));
    field->setStyleSheet(QStringLiteral("QFrame#copiesFrame { border: 1px solid #BDBDBD; border-radius: 6px; }"));
    auto* fh = new QHBoxLayout(field);
    fh->setContentsMargins(10, 2, 10, 2);
    auto* ticket = new QLabel;
    ticket->setPixmap(Icons::pixmap(Icons::Kind::Ticket, QColor(0x61, 0x61, 0x61), 20));
    fh->addWidget(ticket);
    m_copies = new QLineEdit(QStringLiteral("1"));
    m_copies->setObjectName(QStringLiteral("copies"));
    m_copies->setFrame(false);
    m_copies->setStyleSheet(QStringLiteral("border: none;"));
    m_copies->setInputMethodHints(Qt::ImhDigitsOnly);
    FieldFocus::selectsNumbers({m_copies});
    // Keeps letters and signs out, but an empty field, 0 or 9999 still pass; handleGenerate()
    // checks the range.
    m_copies->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_copies));
    m_copies->setMinimumHeight(34);
    FieldFocus::clickFocuses(caption, m_copies);
    FieldFocus::clickFocuses(field, m_copies);
    fh->addWidget(m_copies, 1);
    fh->addWidget(new QLabel(tk("copies")));
    v->addWidget(field);
    connect(m_copies, &QLineEdit::textChanged, this, &BarcodePrintDialog::updateView);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_back = new QPushButton(tk("back"));
    m_back->setObjectName(QStringLiteral("back"));
    m_back->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %1; "
                                         "border-radius: 6px; padding: 8px 18px; }")
                              .arg(Theme::accent.name()));
    connect(m_back, &QPushButton::clicked, this, &BarcodePrintDialog::togglePreview);
    buttons->addWidget(m_back);
    m_main = new QPushButton;
    m_main->setObjectName(QStringLiteral("generate"));
    m_main->setDefault(true);
    m_main->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; "
                                         "padding: 8px 18px; font-weight: 600; } "
                                         "QPushButton:disabled { background: #9E9E9E; }")
                              .arg(Theme::accent.name()));
    // The caption is emptied while a job runs; the minimum keeps the button from shrinking around
    // the spinner.
    m_main->setMinimumWidth(120);
    connect(m_main, &QPushButton::clicked, this, [this] { handleGenerate(); });
    m_spinner = new Spinner(Qt::white, 18, m_main);
    m_spinner->hide();
    buttons->addWidget(m_main);
    v->addLayout(buttons);

    // The drawing is made once; a code the symbology refuses stays on the details.
    m_showPreview = m_encoded.ok;
    // Comes last because updateView() uses the panels, buttons and spinner created above.
    updateView();
}

void BarcodePrintDialog::updateView()
{
    // A code that failed to encode has nothing to draw, so the details stay up even if
    // m_showPreview is turned on.
    const bool preview = m_showPreview && m_encoded.ok;
    m_info->setVisible(!preview);
    m_preview->setVisible(preview);
    m_previewNote->setText(QStringLiteral("Preview - ") + m_copies->text() + QStringLiteral(" copies will be generated"));
    m_back->setVisible(m_showPreview);
    m_main->setEnabled(!m_generating);
    m_main->setText(m_generating ? QString() : m_showPreview ? tk("print_or_save") : tk("generate"));
    m_spinner->setVisible(m_generating);
    // The spinner is a child of the button outside any layout, so it is centred by hand from the
    // button's present size on each update.
    m_spinner->move((m_main->width() - m_spinner->width()) / 2, (m_main->height() - m_spinner->height()) / 2);
}

void BarcodePrintDialog::togglePreview()
{
    m_showPreview = !m_showPreview;
    updateView();
    adjustSize(); // to the height of the part shown
}

// Guards against a second job: while the flag is set the button is disabled and handleGenerate()
// returns at once.
void BarcodePrintDialog::setGenerating(bool on)
{
    m_generating = on;
    updateView();
}

// The end for jobs that close the dialog: printed, saved, or printing failed and no folder was
// chosen. The flag is reset without updateView(), since the window is going away.
void BarcodePrintDialog::finish(const QString& message)
{
    m_generating = false;
    accept();
    // Shown after closing, so the bar lands on the window underneath.
    MessageBar::show(this, message);
}

// Returns true when the job ended through finish() and the dialog closed. False means it is still
// open for another try, a job was already running, or the dialog was destroyed meanwhile.
bool BarcodePrintDialog::handleGenerate()
{
    // The disabled button stops clicks, but a direct call can still arrive while a nested event
    // loop runs below.
    if (m_generating)
        return false;
    // The checks on count and code come before setGenerating(true), so their early returns have no
    // state to undo.
    const BarcodeLabels::Copies copies = BarcodeLabels::parseCopies(m_copies->text());
    if (!copies.ok()) {
        MessageBar::show(this, copies.error);
        return false;
    }
    if (!m_encoded.ok) {
        MessageBar::show(this, QStringLiteral("Error: ") + m_encoded.error);
        return false;
    }
    setGenerating(true);
    // This dialog may be deleted while the print step or the folder question is running. After
    // each of them self is tested before any member is touched.
    QPointer<BarcodePrintDialog> self(this);
    const QString count = QString::number(copies.count);

    // This text stands when there is no printer to try; otherwise a failed hand-over replaces it
    // below. Either way the job goes on to saving a file.
    QString printError = QStringLiteral("no printer is installed");
    if (!Printing::installedPrinters().isEmpty()) {
        const Printing::Outcome out = Printing::handOver(
            BarcodeLabels::document(m_encoded, m_label, m_style, copies.count), windowTitle(), this);
        if (!self)
            return false;
        if (out.kind == Printing::Outcome::Kind::Printed) {
            finish(QStringLiteral("Sent ") + count + QStringLiteral(" barcodes to printer"));
            return true;
        }
        // Cancelling is the user's choice, not a failure, so no file is offered and the button is
        // enabled again.
        if (out.kind == Printing::Outcome::Kind::Cancelled) {
            setGenerating(false);
            return false;
        }
        printError = out.error;
    }

    const std::optional<BarcodeSaveOption> where = showSaveLocationDialog();
    if (!self)
        return false;
    // No folder was chosen, so nothing was printed or saved; the closing message gives the reason
    // printing failed.
    if (!where) {
        finish(QStringLiteral("Printing failed: ") + printError);
        return true;
    }
    const Printing::Outcome saved = saveBarcodeFiles(copies.count, *where);
    // A failed write leaves the dialog open, so the user can try again, perhaps with another
    // folder.
    if (!saved.ok()) {
        MessageBar::show(this, QStringLiteral("Error: ") + saved.error);
        setGenerating(false);
        return false;
    }
    finish(QStringLiteral("Saved ") + count + QStringLiteral(" barcodes to ") + isolatedPath(QDir::toNativeSeparators(saved.path)));
    return true;
}

QString BarcodePrintDialog::folderFor(BarcodeSaveOption option)
{
    switch (option) {
    case BarcodeSaveOption::downloads: {
        // An empty path means Qt can't determine the location. Downloads then falls back to
        // documents; for documents and desktop the empty path goes to saveBarcodeFiles(), which
        // reports it.
        const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        return downloads.isEmpty() ? folderFor(BarcodeSaveOption::documents) : downloads;
    }
    case BarcodeSaveOption::documents:
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case BarcodeSaveOption::desktop:
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    }
    return {};
}

// Stops at the first step that fails and returns its reason in error; the document is built only
// once the folder exists.
Printing::Outcome BarcodePrintDialog::saveBarcodeFiles(int count, BarcodeSaveOption option)
{
    Printing::Outcome out;
    const QString folder = folderFor(option);
    if (folder.isEmpty()) {
        out.error = QStringLiteral("this system has no such folder");
        return out;
    }
    if (!QDir().mkpath(folder)) {
        out.error = QStringLiteral("cannot create the folder ") + isolatedPath(QDir::toNativeSeparators(folder));
        return out;
    }
    // The time in milliseconds keeps a later save of the same code from taking the same name.
    const QString path
        = QDir(folder).filePath(BarcodeLabels::fileName(m_label.code, QDateTime::currentMSecsSinceEpoch()));
    return Printing::saveTo(BarcodeLabels::document(m_encoded, m_label, m_style, count), path);
}

std::optional<BarcodeSaveOption> BarcodePrintDialog::showSaveLocationDialog()
{
    if (saveLocationAnswer())
        return saveLocationAnswer()();
    QDialog ask(this);
    ask.setObjectName(QStringLiteral("saveBarcodes"));
    ask.setWindowTitle(tk("save_barcodes"));
    auto* v = new QVBoxLayout(&ask);
    auto* title = new QLabel(tk("save_barcodes"));
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    v->addWidget(title);
    v->addWidget(new QLabel(tk("where_save_barcodes")));
    auto* row = new QHBoxLayout;
    row->addStretch();
    std::optional<BarcodeSaveOption> answer;
    const std::pair<QString, BarcodeSaveOption> choices[] = {
        {tk("downloads"), BarcodeSaveOption::downloads},
        {tk("documents"), BarcodeSaveOption::documents},
        {tk("desktop"), BarcodeSaveOption::desktop},
    };
    for (const auto& [text, option] : choices) {
        auto* b = new QPushButton(text);
        // answer is captured by reference, as exec() returns before it goes out of scope. option
        // is copied by an init-capture: each button needs its own value, and C++17 can't capture a
        // structured binding directly.
        connect(b, &QPushButton::clicked, &ask, [&ask, &answer, option = option] {
            answer = option;
            ask.accept();
        });
        row->addWidget(b);
    }
    v->addLayout(row);
    // Blocks until a button is pressed or the window is closed. With Esc or the title bar answer
    // stays empty, which handleGenerate() takes as no wish to save.
    ask.exec();
    return answer;
}
