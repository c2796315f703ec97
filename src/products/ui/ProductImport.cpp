/*
 * Runs a product import from the file choice to its results, and shows short messages in a bar
 * over the window. importProducts() ties a ProductImportJob to a modal progress dialog; the job's
 * signals drive the dialog, and the dialog's buttons can cancel the job. When the job finishes,
 * the progress dialog goes first and then either a snackbar or an ImportResultsDialog takes its
 * place. Nothing here blocks: dialogs are opened without a nested event loop, so the objects clean
 * themselves up through deleteLater, delete-on-close or their parent.
 */
#include "products/ui/ProductImport.h"

#include "i18n/I18n.h"
#include "products/ProductsController.h"
#include "widgets/Spinner.h"
#include "widgets/Theme.h"
#include "widgets/Dialogs.h"
#include "widgets/UiKit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace ProductImport {
namespace {

// The bar follows the size of the window it sits in.
class Snackbar : public QWidget {
public:
    // The host is the parent, so the bar disappears with its window if that closes before the time
    // is up. The timer is bound to the bar as well and doesn't fire once the bar is gone.
    Snackbar(QWidget* host, const QString& title, const QString& message, const QColor& color, int durationMs)
        : QWidget(host)
    {
        setObjectName(QStringLiteral("snackbar"));
        setProperty("title", title);
        setProperty("message", message);
        // A QWidget subclass paints a style sheet background only with this attribute; without it
        // the white text would stand on no colour.
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("#snackbar { background: %1; border-radius: 8px; } QLabel { color: white; }")
                          .arg(color.name()));
        auto* v = new QVBoxLayout(this);
        v->setContentsMargins(16, 10, 16, 10);
        v->setSpacing(2);
        const Qt::Alignment start = QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft);
        auto* t = new QLabel(title);
        t->setStyleSheet(QStringLiteral("font-weight: 700;"));
        t->setAlignment(start);
        auto* m = new QLabel(message);
        m->setAlignment(start);
        m->setWordWrap(true);
        m->setTextInteractionFlags(Qt::TextSelectableByMouse);
        v->addWidget(t);
        v->addWidget(m);
        // The host's resizes arrive through this filter, because a child widget isn't told when
        // its parent changes size.
        host->installEventFilter(this);
        place();
        show();
        raise();
        QTimer::singleShot(durationMs, this, &QObject::deleteLater);
    }

protected:
    // Returns false even after handling a resize, so the host still gets its own event.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            place();
        return false;
    }

private:
    // Keeps 16 px free at the left, right and bottom: in a host 800 px wide and 600 px high, a bar
    // 60 px high is 768 px wide and starts at y = 524. The width never goes under 200 px, even in
    // a narrower host.
    void place()
    {
        const int w = parentWidget()->width() - 32;
        setFixedWidth(qMax(200, w));
        // The width has to be fixed first, since the wrapped message needs more lines, and so more
        // height, in a narrow bar. heightForWidth() gives -1 when the layout has no such
        // dependence; the size hint serves then.
        setFixedHeight(heightForWidth(width()) > 0 ? heightForWidth(width()) : sizeHint().height());
        move(16, parentWidget()->height() - height() - 16);
    }
};

// Reading and Checking have their own texts; any other stage shows the importing text, which is
// also the label's text before the first progress signal.
QString stageText(ProductImportJob::Stage stage)
{
    switch (stage) {
    case ProductImportJob::Stage::Reading:
        return tk("reading_workbook");
    case ProductImportJob::Stage::Checking:
        return tk("checking_rows");
    default:
        return tk("validating_importing_products");
    }
}

// Follows the job: its stage and share done; "Cancel" (or Escape) cancels it.
QDialog* progressDialog(ProductImportJob* job, QWidget* parent)
{
    auto* d = new QDialog(parent);
    d->setObjectName(QStringLiteral("importProgress"));
    d->setWindowTitle(tk("processing_import"));
    d->setModal(true);
    auto* v = new QVBoxLayout(d);
    v->setContentsMargins(24, 20, 24, 16);
    auto* title = new QLabel(tk("processing_import"));
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    v->addWidget(title);
    auto* row = new QHBoxLayout;
    row->addWidget(new Spinner(Theme::accent, 28, d));
    row->addSpacing(20);
    auto* stage = new QLabel(tk("validating_importing_products"));
    stage->setObjectName(QStringLiteral("importStage"));
    row->addWidget(stage, 1);
    v->addLayout(row);
    auto* bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("importProgressBar"));
    bar->setRange(0, 100);
    bar->setValue(0);
    v->addWidget(bar);
    auto* cancel = UiKit::textButton(tk("cancel"), Theme::accent);
    cancel->setObjectName(QStringLiteral("cancelImport"));
    v->addWidget(cancel, 0, Qt::AlignRight);
    // The dialog is the context of this connection, so progress signals stop reaching the two
    // widgets once the dialog is destroyed, even while the job still runs.
    QObject::connect(job, &ProductImportJob::progress, d, [stage, bar](ProductImportJob::Stage s, int percent) {
        stage->setText(stageText(s));
        bar->setValue(percent);
    });
    // Only asks the job to cancel. After a click on "Cancel" the dialog stays open with the button
    // disabled, until the finished signal closes it.
    const auto stop = [job, stage, cancel] {
        job->cancel();
        stage->setText(tk("cancelling"));
        cancel->setEnabled(false);
    };
    QObject::connect(cancel, &QPushButton::clicked, d, stop);
    // Escape rejects the dialog and so hides it at once; the job is then cancelled behind it.
    // Closing by accept() doesn't pass through here.
    QObject::connect(d, &QDialog::rejected, job, stop);
    return d;
}

} // namespace

// The card is returned without a parent; the layout it is added to gives it one.
QWidget* summaryCard(const QString& title, int count, const QString& caption, const QColor& color,
                     Icons::Kind icon)
{
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("summaryCard"));
    // The card's tint is its own colour at about a tenth of full opacity (26 of 255) and the
    // border at about three tenths (77 of 255). Each of the three numbers is filled into both
    // rgba() values. The QLabel rule keeps the labels inside free of background and border.
    card->setStyleSheet(QStringLiteral("#summaryCard { background: rgba(%1,%2,%3,26); border: 1px solid rgba(%1,%2,%3,77); "
                                       "border-radius: 12px; } QLabel { background: transparent; border: none; }")
                            .arg(color.red())
                            .arg(color.green())
                            .arg(color.blue()));
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(12, 12, 12, 12);
    auto* top = new QHBoxLayout;
    auto* iconLabel = new QLabel;
    iconLabel->setPixmap(Icons::pixmap(icon, color, 20));
    top->addWidget(iconLabel);
    auto* t = new QLabel(title);
    t->setStyleSheet(QStringLiteral("color: %1; font-size: 16px; font-weight: 700;").arg(color.name()));
    top->addWidget(t, 1);
    v->addLayout(top);
    auto* n = new QLabel(QString::number(count));
    n->setObjectName(QStringLiteral("count"));
    n->setStyleSheet(QStringLiteral("color: %1; font-size: 28px; font-weight: 700;").arg(color.name()));
    v->addWidget(n);
    auto* c = new QLabel(caption);
    c->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(Theme::muted.name()));
    v->addWidget(c);
    return card;
}

// Without a context nothing is shown. The bar goes on the top-level window, not on the widget
// passed in, so it spans the whole window. Bars aren't queued: a second one is raised over the
// first, and each runs its own time.
void showSnackbar(QWidget* context, const QString& title, const QString& message, const QColor& color, int durationMs)
{
    if (QWidget* host = context ? context->window() : nullptr)
        new Snackbar(host, title, message, color, durationMs);
}

ProductImportJob* importProducts(ProductsController& controller, QWidget* parent)
{
    const QString path = Dialogs::openFile(parent, ImportExportService::fileDialogTitle(),
                                           {{QStringLiteral("Excel workbook"), ImportExportService::fileExtensions()}});
    if (path.isEmpty())
        return nullptr;
    // The job belongs to parent and deletes itself after finishing, so a caller must not keep the
    // returned pointer beyond the finished signal.
    auto* job = new ProductImportJob(path, controller, parent);
    // A QPointer, because the dialog deletes itself on closing: after Escape it can be gone long
    // before the job finishes.
    QPointer<QDialog> progress = progressDialog(job, parent);
    progress->setAttribute(Qt::WA_DeleteOnClose);
    // Connected before start(), so that even a job that ends at once is noticed.
    QObject::connect(job, &ProductImportJob::finished, job, [job, progress, parent] {
        if (progress)
            progress->accept(); // not a rejection: that would cancel
        // The deletion waits for the event loop, so the job and its result can still be read in
        // the rest of this handler.
        job->deleteLater();
        const ImportResult& result = job->result();
        // The short message is for a cancelled import that stored nothing. If, say, three rows
        // were written before the cancel, the results dialog opens and accounts for them.
        if (job->isCancelled() && result.successful.isEmpty()) {
            showSnackbar(parent, tk("import_cancelled"), tk("nothing_imported"),
                         QColor(0xFB, 0x8C, 0x00));
            return;
        }
        auto* dialog = new ImportResultsDialog(result, parent);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
    // open() returns at once, unlike exec(), so the job is started while the dialog is showing.
    progress->open();
    job->start();
    return job;
}

// The service words the message in both cases; only title, colour and time differ. Success stays
// for 5 seconds, an error for the default 4.
void downloadTemplate(QWidget* parent)
{
    const TemplateCopy copy = ImportExportService::downloadTemplate();
    if (copy.ok)
        showSnackbar(parent, tk("template_downloaded"), copy.message, Theme::success, 5000);
    else
        showSnackbar(parent, tk("error"), copy.message, QColor(0xD3, 0x2F, 0x2F));
}

} // namespace ProductImport

// Takes the counts and failure texts out of the result while building; the result itself isn't
// kept, so it may go away once the constructor returns.
ImportResultsDialog::ImportResultsDialog(const ImportResult& result, QWidget* parent)
    : QDialog(parent)
    , m_new(result.newCount())
    , m_updated(result.updatedCount())
    , m_failed(int(result.failed.size()))
{
    setObjectName(QStringLiteral("importResults"));
    setWindowTitle(tk("import_results"));
    setModal(true);
    setMinimumWidth(600);
    setMaximumWidth(700);
    setStyleSheet(QStringLiteral("#importResults { background: white; }"));
    auto* v = new QVBoxLayout(this);
    // No side margins here, so the coloured header reaches both edges; the sections below bring
    // their own 20 px.
    v->setContentsMargins(0, 0, 0, 16);
    v->setSpacing(16);

    auto* band = new QWidget;
    band->setObjectName(QStringLiteral("resultsHeader"));
    band->setAttribute(Qt::WA_StyledBackground);
    band->setStyleSheet(QStringLiteral("#resultsHeader { background: %1; border-top-left-radius: 16px; "
                                       "border-top-right-radius: 16px; }")
                            .arg(Theme::primary.name()));
    auto* bh = new QHBoxLayout(band);
    bh->setContentsMargins(20, 14, 12, 14);
    auto* icon = new QLabel;
    icon->setPixmap(Icons::pixmap(Icons::Kind::ImportExport, Qt::white, 24));
    bh->addWidget(icon);
    auto* title = new QLabel(tk("import_results"));
    title->setStyleSheet(QStringLiteral("color: white; font-size: 20px; font-weight: 600;"));
    bh->addWidget(title, 1);
    QToolButton* close = UiKit::iconButton(Icons::Kind::Close, Qt::white, tk("close"));
    connect(close, &QToolButton::clicked, this, &QDialog::accept);
    bh->addWidget(close);
    v->addWidget(band);

    auto* cards = new QHBoxLayout;
    cards->setContentsMargins(20, 0, 20, 0);
    cards->setSpacing(16);
    cards->addWidget(ProductImport::summaryCard(tk("new_items"), m_new, tk("successfully_added"),
                                 QColor(0x43, 0xA0, 0x47), Icons::Kind::Verified), 1);
    cards->addWidget(ProductImport::summaryCard(tk("updates"), m_updated, tk("successfully_updated"),
                                 QColor(0x1E, 0x88, 0xE5), Icons::Kind::Sync), 1);
    cards->addWidget(ProductImport::summaryCard(tk("failed"), m_failed, tk("requires_attention"),
                                 QColor(0xFB, 0x8C, 0x00), Icons::Kind::Error), 1);
    v->addLayout(cards);

    // The whole section is left out when nothing failed. The list's height is computed from its
    // first row, so it needs at least one.
    if (!result.failed.isEmpty()) {
        auto* failures = new QWidget;
        auto* fv = new QVBoxLayout(failures);
        fv->setContentsMargins(20, 0, 20, 0);
        auto* line = new QFrame;
        line->setFrameShape(QFrame::HLine);
        line->setStyleSheet(QStringLiteral("color: #E0E0E0;"));
        fv->addWidget(line);
        auto* heading = new QLabel(tk("failed_imports"));
        heading->setStyleSheet(QStringLiteral("font-weight: 700;"));
        fv->addWidget(heading);
        auto* list = new QListWidget;
        list->setObjectName(QStringLiteral("failureList"));
        // Every row is taken to be as high as the first, as the height computed below also
        // assumes. With rows of 44 px, three need 132 px plus the frame, while ten would need 440
        // and are held at 300.
        list->setUniformItemSizes(true);
        list->setSelectionMode(QAbstractItemView::NoSelection);
        list->setFocusPolicy(Qt::NoFocus);
        list->setStyleSheet(QStringLiteral("QListWidget { border: 1px solid #E0E0E0; border-radius: 8px; } "
                                           "QListWidget::item { padding: 6px; border-bottom: 1px solid #F0F0F0; }"));
        const QIcon errorIcon = Icons::icon(Icons::Kind::Error, QColor(0xD3, 0x2F, 0x2F), 20);
        for (const ImportFailure& f : result.failed) {
            // For product "Tea", row 7 and error "No price" this gives "Tea" on one line and "Row
            // 7: No price" on the next. The same text is kept in m_lines for failureLines().
            const QString text = f.product + QLatin1Char('\n') + QStringLiteral("Row ") + f.row + QStringLiteral(": ")
                + f.error;
            m_lines << text;
            list->addItem(new QListWidgetItem(errorIcon, text));
        }
        // As high as its lines, up to 300 px, then it scrolls.
        list->setFixedHeight(qMin(300, list->sizeHintForRow(0) * list->count() + 2 * list->frameWidth() + 2));
        fv->addWidget(list);
        v->addWidget(failures);
    }

    auto* closeButton = UiKit::textButton(tk("close"), Theme::accent);
    closeButton->setObjectName(QStringLiteral("closeResults"));
    // Both close buttons accept, since the dialog only informs and has no choice to report.
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(20, 0, 20, 0);
    bottom->addStretch(1);
    bottom->addWidget(closeButton);
    v->addLayout(bottom);
}
