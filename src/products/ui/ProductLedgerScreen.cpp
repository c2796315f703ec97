/*
 * Shows the product ledger as a table under a search box, a period and a report type, and prints
 * it as a PDF report. Search text, period and item code live in the shared controller, while the
 * report type and print option belong to the page. A change to the controller's filters comes back
 * as filteredItemsChanged, and refreshRows turns it into a condition for the table model. When the
 * model reports refreshed, showBody picks the table or the empty page. The widgets and the model
 * have to exist before the constructor connects and refreshes them. Printing hands copies of the
 * filter and heading to a worker that reads the rows itself.
 */
#include "products/ui/ProductLedgerScreen.h"

#include "core/WithReason.h"
#include "i18n/I18n.h"
#include "core/Fields.h"
#include "core/Log.h"
#include "core/TextRuns.h"
#include "core/Registry.h"
#include "documents/PageWriter.h"
#include "documents/ReportJob.h"
#include "widgets/Icons.h"
#include "widgets/ItemViews.h"
#include "products/ui/ProductLedgerReport.h"
#include "core/Session.h"
#include "widgets/ReloadNotice.h"
#include "widgets/Theme.h"
#include "widgets/Navigation.h"
#include "widgets/DateRangePicker.h"
#include "widgets/Dialogs.h"
#include "widgets/LedgerTable.h"
#include "widgets/ListWindowModel.h"
#include "widgets/PrintOptionsDialog.h"
#include "widgets/Toast.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Month first, for the date button: 5 March 2024 reads 03-05-2024.
const QString kDateFormat = QStringLiteral("MM-dd-yyyy");
const QColor kBlue(0x15, 0x65, 0xC0);
const QColor kRed(0xC6, 0x28, 0x28);
const QColor kGreen(0x2E, 0x7D, 0x32);
const QColor kOrange(0xEF, 0x6C, 0x00);
const QColor kPurple(0x6A, 0x1B, 0x9A);

// The report types by value, with the keys of their texts in the box and in the print options.
struct ReportType {
    // The value travels as the box's item data and as the dialog's choice, and setReportType
    // accepts the same three spellings. A new type has to be added there too, or choosing it does
    // nothing.
    const char* value;
    const char* boxKey;
    const char* printKey;
};
// The first entry is the one the box shows when the page opens.
const ReportType kReportTypes[] = {
    {"overall", "overall", "overall_ledger"},
    {"sales", "sales", "sales_only"},
    {"purchases", "purchases", "purchases_only"},
};

// The order matters. It indexes the titles in headerData, and both alignment tests take everything
// from Available onwards as a number, so a new text column belongs before Available. ColumnCount
// stays last because it ends the loop in columns() and bounds the title lookup.
enum Column { Date, Description, Available, Purchase, Sold, PReturn, SReturn, Margin, Remaining, ColumnCount };

} // namespace

// The ledger rows the page lists, as the table shows them: a window over the
// table, narrowed by the page's filters and report type, a page at a time.
class LedgerTableModel : public ListWindowModel {
public:
    // columns() is static, so it can run here before the base object exists.
    explicit LedgerTableModel(QObject* parent)
        : ListWindowModel(ProductLedgerController::listQuery(), columns(), parent)
    {
    }

    // Supplies the headings in place of the column list, whose titles are left empty. They are
    // translated each time the view asks, not stored.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const char* titles[] = {"date", "description", "available", "purchase", "sold",
                                       "p_return",  "s_return",   "margin",    "remaining"};
        if (orientation != Qt::Horizontal)
            return {};
        // The range check keeps a section outside 0 to 8 from reading past the titles array; it
        // gets an empty text.
        if (role == Qt::DisplayRole)
            return section >= 0 && section < ColumnCount ? tk(titles[section]) : QString();
        // The header takes alignments as they stand: resolved here to the side
        // where the cells under it draw (numbers at the end, text at the start).
        if (role == Qt::TextAlignmentRole)
            return int(ItemViews::headingAlignment(section >= Available ? Qt::AlignRight : Qt::AlignLeft));
        return {};
    }

private:
    static QList<ListColumn> columns()
    {
        QList<ListColumn> out;
        // Each lambda keeps its own copy of c, since the loop variable is gone by the time a cell
        // is drawn. A call converts the whole row again for a single cell and role, so the
        // conversion should stay cheap.
        for (int c = 0; c < ColumnCount; ++c)
            out << ListColumn{QString(), [c](const sql::Row& row, int role) { return cell(movement(row), c, role); }};
        return out;
    }
    // Reads a table row into the typed model. BadField is the one exception stopped here; anything
    // else thrown goes on to the view's request.
    static ProductLedgerModel movement(const sql::Row& row)
    {
        try {
            return ProductLedgerModel::fromMap(row);
        } catch (const Fields::BadField&) {
            return {}; // a damaged row still draws, with its fallbacks
        }
    }
    // Answers one role of one cell. The two text columns show an empty text when their value is
    // missing, and the rest go through quantity() and show 0.00.
    static QVariant cell(const ProductLedgerModel& m, int c, int role)
    {
        switch (role) {
        case Qt::DisplayRole:
            switch (c) {
            case Date:
                return m.date.value_or(QString());
            case Description:
                return m.description.value_or(QString());
            default:
                return ProductLedgerReport::number(quantity(m, c));
            }
        // The description alone has a tooltip, carrying its full text; the other columns return an
        // empty variant, which shows none.
        case Qt::ToolTipRole:
            return c == Description ? QVariant(m.description.value_or(QString())) : QVariant();
        case Qt::TextAlignmentRole:
            // These are logical sides: in a right-to-left layout the cells are drawn mirrored,
            // which is why headerData has to resolve its own side to match.
            return int((c >= Available ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        case Qt::ForegroundRole:
            return colour(m, c);
        default:
            return {};
        }
    }
    // Maps a column to its field and keeps a missing value apart from zero; number() later shows
    // both as 0.00. The text columns fall to the default, though cell() doesn't ask for them.
    static std::optional<double> quantity(const ProductLedgerModel& m, int c)
    {
        switch (c) {
        case Available:
            return m.available_quantity;
        case Purchase:
            return m.purchase_quantity;
        case Sold:
            return m.sale_quantity;
        case PReturn:
            return m.purchase_return;
        case SReturn:
            return m.sale_return;
        case Margin:
            return m.margin;
        case Remaining:
            return m.remaining_quantity;
        default:
            return std::nullopt;
        }
    }
    // The empty variant for the date and description leaves them in the view's normal text colour.
    static QVariant colour(const ProductLedgerModel& m, int c)
    {
        switch (c) {
        case Available:
        case Remaining:
            return kBlue;
        case Purchase:
            return kRed;
        case Sold:
            return kGreen;
        case PReturn:
            return kOrange;
        case SReturn:
            return kPurple;
        case Margin:
            // A missing margin counts as 0 and is green, like a margin of 12.50; -12.50 is red.
            return m.margin.value_or(0) >= 0 ? kGreen : kRed;
        default:
            return {};
        }
    }
};

// ---------------------------------------------------------------------------

ProductLedgerScreen::ProductLedgerScreen(std::optional<qint64> itemCode, QWidget* parent)
    : QWidget(parent)
    , m_ledger(Registry::find<ProductLedgerController>())
    , m_itemCode(itemCode)
{
    // The order below matters: the three builders create the widgets and m_model, then the shared
    // filters are set, then the signals are connected, and the first refresh comes last.
    ReloadNotice::follow(this, m_ledger);
    setObjectName(QStringLiteral("productLedgerScreen"));
    setAutoFillBackground(true);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(buildHeader());
    v->addWidget(buildFilters());
    v->addWidget(buildBody(), 1);

    // The floating buttons are children of the page but not part of its layout, so
    // placeFloatingButtons has to position them.
    m_printButton = LedgerTable::floatingButton(this, QStringLiteral("printButton"));
    m_printButton->setToolTip(tk("print"));
    m_printButton->setIcon(Icons::icon(Icons::Kind::Print, Qt::white, 22));
    connect(m_printButton, &QPushButton::clicked, this, &ProductLedgerScreen::openPrintOptions);
    m_filterButton = LedgerTable::floatingButton(this, QStringLiteral("filterButton"));
    connect(m_filterButton, &QPushButton::clicked, this, &ProductLedgerScreen::toggleFilters);

    // The controller is shared: every opening sets all three of its filters.
    const QDateTime now = QDateTime::currentDateTime();
    // Starts with the last 30 days, 2,592,000 seconds back from now, so both ends carry the
    // current time of day.
    m_dateRange = DateRange(now.addSecs(-30 * 24 * 3600), now);
    m_ledger->filterByDateRange(m_dateRange->first, m_dateRange->second);
    m_ledger->setSearchText(QString());
    // Set even when empty, so that a page of all items doesn't inherit the code left by a page of
    // one item.
    m_ledger->setItemCodeFilter(m_itemCode);
    m_ledger->uploadPendingItemsViaSocket();
    // refreshRows returns early while this is set, so it has to be cleared before the first call
    // below.
    m_loading = false;

    // The stored rows changed but the filter didn't, so the model rereads under its present
    // condition. The total is counted again as well.
    connect(m_ledger, &ProductLedgerController::itemsChanged, this, [this] {
        m_model->refresh();
        refreshTotal();
    });
    // Here the filter itself changed, so a new condition has to be built. The total doesn't depend
    // on the filter and is left alone.
    connect(m_ledger, &ProductLedgerController::filteredItemsChanged, this, &ProductLedgerScreen::refreshRows);
    // Connected before the first refreshRows, since showBody is what takes the stack off its
    // loading page.
    connect(m_model, &ListWindowModel::refreshed, this, &ProductLedgerScreen::showBody);
    refreshDateButton();
    refreshTotal();
    refreshRows();
    m_filters->setVisible(false);
    refreshFilterButton();
}

ProductLedgerScreen::~ProductLedgerScreen() = default;

QWidget* ProductLedgerScreen::buildHeader()
{
    auto* band = new QFrame;
    band->setObjectName(QStringLiteral("ledgerHeader"));
    // The selector names this frame so that the white background doesn't cascade to the label,
    // search box and buttons inside it.
    band->setStyleSheet(QStringLiteral("QFrame#ledgerHeader { background: white; }"));
    LedgerTable::addShadow(band, 8);
    auto* h = new QHBoxLayout(band);
    h->setContentsMargins(16, 12, 24, 12);
    h->setSpacing(12);

    auto* back = new QToolButton;
    back->setObjectName(QStringLiteral("back"));
    back->setIcon(Icons::icon(Icons::Kind::Back, QColor(0x33, 0x33, 0x33)));
    back->setIconSize(QSize(24, 24));
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, &ProductLedgerScreen::goBack);
    h->addWidget(back);

    auto* title = new QLabel(m_itemCode ? tk("product_ledger_of_item").arg(*m_itemCode)
                                        : tk("product_ledger_all_items"));
    title->setObjectName(QStringLiteral("title"));
    title->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: 700;"));
    h->addWidget(title);
    h->addSpacing(16);

    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setFixedWidth(300);
    m_search->setMinimumHeight(36);
    m_search->setPlaceholderText(tk("search_ledger"));
    m_search->setClearButtonEnabled(true);
    m_search->addAction(Icons::icon(Icons::Kind::Search, Theme::muted, 18),
                        QLineEdit::LeadingPosition);
    // Typing, the clear button and setSearchText's own setText all arrive through this one signal.
    connect(m_search, &QLineEdit::textChanged, this, &ProductLedgerScreen::setSearchText);
    h->addWidget(m_search);
    h->addStretch(1);

    m_total = new QLabel;
    m_total->setObjectName(QStringLiteral("totalRecords"));
    m_total->setStyleSheet(QStringLiteral("font-weight: 600; color: #37474F;"));
    h->addWidget(m_total);
    return band;
}

// Builds the row that toggleFilters shows and hides. The date button gets its text later, from
// refreshDateButton.
QWidget* ProductLedgerScreen::buildFilters()
{
    m_filters = new QWidget;
    m_filters->setObjectName(QStringLiteral("filtersRow"));
    auto* h = new QHBoxLayout(m_filters);
    h->setContentsMargins(24, 12, 24, 4);
    h->setSpacing(10);
    auto* label = new QLabel(tk("date_range_colon"));
    label->setStyleSheet(QStringLiteral("font-weight: 600;"));
    h->addWidget(label);

    m_dateButton = new QPushButton;
    m_dateButton->setObjectName(QStringLiteral("dateRange"));
    m_dateButton->setIcon(Icons::icon(Icons::Kind::Calendar, Theme::accent, 18));
    m_dateButton->setStyleSheet(QStringLiteral("QPushButton { background: white; color: #263238; "
                                               "border: 1px solid #BDBDBD; border-radius: 6px; padding: 6px 12px; }"));
    connect(m_dateButton, &QPushButton::clicked, this, &ProductLedgerScreen::openDatePicker);
    h->addWidget(m_dateButton);

    m_clearDate = new QPushButton(tk("clear_date_filter"));
    m_clearDate->setObjectName(QStringLiteral("clearDate"));
    m_clearDate->setFlat(true);
    m_clearDate->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; padding: 6px; }").arg(Theme::accent.name()));
    connect(m_clearDate, &QPushButton::clicked, this, &ProductLedgerScreen::clearDateFilter);
    h->addWidget(m_clearDate);
    h->addStretch(1);

    m_typeBox = new QComboBox;
    m_typeBox->setObjectName(QStringLiteral("reportType"));
    m_typeBox->setPlaceholderText(tk("report_type"));
    m_typeBox->setToolTip(tk("report_type"));
    m_typeBox->setMinimumWidth(150);
    // The value is stored as a QString in the item data, where setReportType finds the entry again
    // with findData.
    for (const ReportType& type : kReportTypes)
        m_typeBox->addItem(tk(type.boxKey), QString::fromLatin1(type.value));
    // Qt can leave a box that has a placeholder text without a selection after items are added, so
    // the first entry is chosen explicitly.
    m_typeBox->setCurrentIndex(0);
    // activated fires for the user's choices and not for setCurrentIndex, so setReportType can
    // move the box without being called again.
    connect(m_typeBox, &QComboBox::activated, this,
            [this](int index) { setReportType(m_typeBox->itemData(index).toString()); });
    h->addWidget(m_typeBox);

    auto* sync = new QPushButton(tk("sync_data"));
    sync->setObjectName(QStringLiteral("syncData"));
    sync->setIcon(Icons::icon(Icons::Kind::Sync, Qt::white, 18));
    sync->setStyleSheet(Theme::accentButtonStyle());
    connect(sync, &QPushButton::clicked, this, &ProductLedgerScreen::syncData);
    h->addWidget(sync);
    return m_filters;
}

// The order in which pages are added is fixed: 0 is loading, 1 the table and 2 the empty state.
// showBody selects them by these numbers, and the stack starts on the first page added.
QWidget* ProductLedgerScreen::buildBody()
{
    m_body = new QStackedWidget;
    m_body->setObjectName(QStringLiteral("ledgerBody"));

    auto* loading = new QWidget;
    auto* lv = new QVBoxLayout(loading);
    auto* bar = new QProgressBar;
    // Equal limits of zero make the bar a busy indicator without a percentage.
    bar->setRange(0, 0);
    bar->setMaximumWidth(200);
    lv->addWidget(bar, 0, Qt::AlignCenter);
    m_body->addWidget(loading);

    auto* page = new QWidget;
    auto* pv = new QVBoxLayout(page);
    pv->setContentsMargins(24, 16, 24, 24);
    // Created here, so buildBody has to run before the constructor connects to the model's
    // signals.
    m_model = new LedgerTableModel(this);
    m_table = LedgerTable::make(m_model, {{120, 300}, Description, Available});
    m_table->setObjectName(QStringLiteral("ledgerTable"));
    auto* card = LedgerTable::card(m_table);
    pv->addWidget(card);
    m_body->addWidget(page);

    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("emptyState"));
    auto* ev = new QVBoxLayout(empty);
    ev->addStretch(1);
    auto* icon = new QLabel;
    icon->setPixmap(Icons::pixmap(Icons::Kind::Product, QColor(0xBD, 0xBD, 0xBD), 96));
    icon->setAlignment(Qt::AlignCenter);
    ev->addWidget(icon);
    auto* none = new QLabel(tk("no_product_transactions"));
    none->setAlignment(Qt::AlignCenter);
    none->setStyleSheet(QStringLiteral("font-size: 18px; color: #616161;"));
    ev->addWidget(none);
    // The item code is set when the page is constructed, so this label is made once and not
    // refreshed.
    if (m_itemCode) {
        auto* code = new QLabel(tk("item_code_colon") + QString::number(*m_itemCode));
        code->setObjectName(QStringLiteral("emptyItemCode"));
        code->setAlignment(Qt::AlignCenter);
        code->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::muted.name()));
        ev->addWidget(code);
    }
    auto* sync = new QPushButton(tk("sync_products_button"));
    sync->setObjectName(QStringLiteral("syncProducts"));
    sync->setStyleSheet(Theme::accentButtonStyle());
    connect(sync, &QPushButton::clicked, this, &ProductLedgerScreen::syncData);
    ev->addSpacing(8);
    ev->addWidget(sync, 0, Qt::AlignCenter);
    ev->addStretch(1);
    m_body->addWidget(empty);
    return m_body;
}

// ---- state -----------------------------------------------------------------

void ProductLedgerScreen::refreshRows()
{
    if (m_loading)
        return;
    // Without an item code the search and the period narrow the table as they
    // narrow the report's filtered rows.
    sql::Params args;
    // The report type isn't part of the controller's filter and is passed beside it. The condition
    // and its args belong together and go to the model as a pair.
    const QString condition = ProductLedgerController::rowsCondition(m_ledger->filter(), m_reportType, args);
    m_model->setFilter(condition, args);
}

// The second query is made just when the table is empty and the type narrows it. For example, if
// the filter matches purchases alone, choosing "sales" gives 0 rows, but hasRows without the type
// is true, so page 1 stays. With "overall", 0 rows already means page 2.
void ProductLedgerScreen::showBody()
{
    // Rows of another report type than the one chosen keep the table, with its heading row only.
    const bool any = m_model->rowCount() > 0
        || (m_reportType != QLatin1String("overall") && m_ledger->hasRows(m_ledger->filter()));
    m_body->setCurrentIndex(any ? 1 : 2);
}

// No filter is passed, so the label counts the whole ledger: with 5,000 rows stored and 12 listed,
// it says 5,000. The label keeps its earlier text until the count arrives.
void ProductLedgerScreen::refreshTotal()
{
    // Every row of a long ledger is counted off the window's thread.
    ProductLedgerController::countItems(this, [this](int rows) {
        m_total->setText(tk("total_records_colon") + QString::number(rows));
    });
}

void ProductLedgerScreen::refreshDateButton()
{
    // The range reads start to end in either direction (a left-to-right mark leads it).
    m_dateButton->setText(m_dateRange ? QChar(0x200E) + m_dateRange->first.toString(kDateFormat)
                                            + QStringLiteral(" - ") + m_dateRange->second.toString(kDateFormat)
                                      : tk("select_date_range"));
    // Without a period there is nothing to clear, so the button goes away.
    m_clearDate->setVisible(m_dateRange.has_value());
}

// Reached from the box and from the print dialog, so it brings the box into line as well. An
// unknown type is ignored and the current one stays. It calls refreshRows itself, because the
// controller isn't told of the type and sends no signal for it.
void ProductLedgerScreen::setReportType(const QString& type)
{
    if (type != QLatin1String("overall") && type != QLatin1String("sales") && type != QLatin1String("purchases"))
        return;
    m_reportType = type;
    m_typeBox->setCurrentIndex(m_typeBox->findData(type));
    refreshRows();
}

// Ignores unknown options. The table isn't affected; reportFilter reads the option when a report
// is printed.
void ProductLedgerScreen::setPrintOption(const QString& option)
{
    if (option == QLatin1String("filtered") || option == QLatin1String("full"))
        m_printOption = option;
}

// The box and the filter are kept equal. A text that differs goes into the box first, and the call
// that returns through textChanged finds them equal and applies it, so the recursion ends after
// one step.
void ProductLedgerScreen::setSearchText(const QString& text)
{
    if (m_search->text() != text) {
        m_search->setText(text); // comes back here through textChanged
        return;
    }
    // The text is stored first and the filtering run after it, so filterItems works with the new
    // text.
    m_ledger->setSearchText(text);
    m_ledger->filterItems();
}

// Puts reversed ends in order: 10 March to 3 March becomes 3 March to 10 March. An unchanged
// period returns early and saves a reload. The comparison includes the time of day, so the same
// days with other times count as a new period.
void ProductLedgerScreen::chooseDateRange(const QDateTime& start, const QDateTime& end)
{
    const DateRange chosen = start <= end ? DateRange(start, end) : DateRange(end, start);
    if (m_dateRange && *m_dateRange == chosen)
        return;
    m_dateRange = chosen;
    refreshDateButton();
    m_ledger->filterByDateRange(chosen.first, chosen.second);
}

// Resets the page's copy as well as the controller's, since the button text, the picker and the
// report heading read the page's copy.
void ProductLedgerScreen::clearDateFilter()
{
    m_dateRange.reset();
    refreshDateButton();
    m_ledger->resetDateFilter();
}

// Hiding the row leaves its filters in force; the table stays narrowed.
void ProductLedgerScreen::toggleFilters()
{
    m_filtersShown = !m_filtersShown;
    m_filters->setVisible(m_filtersShown);
    refreshFilterButton();
}

void ProductLedgerScreen::refreshFilterButton()
{
    m_filterButton->setToolTip(m_filtersShown ? tk("hide_filters") : tk("show_filters"));
    m_filterButton->setIcon(Icons::icon(m_filtersShown ? Icons::Kind::FilterOff
                                                             : Icons::Kind::Filter,
                                              Qt::white, 22));
}

void ProductLedgerScreen::syncData()
{
    m_ledger->syncProductLedgersWithServer();
}

// closed is emitted before the page leaves, so directly connected listeners run while it is still
// in place.
void ProductLedgerScreen::goBack()
{
    emit closed();
    Navigation::leave(this);
}

// ---- floating buttons ------------------------------------------------------

void ProductLedgerScreen::placeFloatingButtons()
{
    LedgerTable::placeFloating(this, {m_filterButton, m_printButton});
}

// No layout moves the floating buttons, so they are placed again after each change of size.
void ProductLedgerScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeFloatingButtons();
}

void ProductLedgerScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Switching between left-to-right and right-to-left need not resize the page, so resizeEvent
    // alone would leave the buttons where they were.
    if (event->type() == QEvent::LayoutDirectionChange)
        placeFloatingButtons();
}

// ---- date range picker -----------------------------------------------------

void ProductLedgerScreen::openDatePicker()
{
    const QDate today = QDate::currentDate();
    // Without a period the picker opens on today for both ends. A dismissed picker returns no
    // value, and the filter stays as it was.
    const auto chosen = DateRangePicker::ask(this, m_dateRange ? m_dateRange->first.date() : today,
                                             m_dateRange ? m_dateRange->second.date() : today);
    if (chosen)
        chooseDateRange(QDateTime(chosen->first, QTime(0, 0)), QDateTime(chosen->second, QTime(0, 0)));
}

// ---- print options and the report -------------------------------------------

void ProductLedgerScreen::openPrintOptions()
{
    PrintOptionsDialog::Choices choices;
    for (const ReportType& type : kReportTypes)
        choices.reportTypes << std::pair(QString::fromLatin1(type.value), tk(type.printKey));
    choices.reportType = m_reportType;
    choices.printOption = m_printOption;
    choices.typeChosen = [this](const QString& type) { setReportType(type); };
    choices.optionChosen = [this](const QString& option) { setPrintOption(option); };
    if (PrintOptionsDialog::ask(this, choices))
        printLedger();
}

// "full" gives a default filter, without the page's search, period or item code. The report type
// still narrows the rows, as it travels separately in the heading.
ProductLedgerFilter ProductLedgerScreen::reportFilter() const
{
    return m_printOption == QLatin1String("full") ? ProductLedgerFilter{} : m_ledger->filter();
}

void ProductLedgerScreen::printLedger(ReportDone done)
{
    // The rows are read again on the report's worker, through the page's filters.
    const ProductLedgerFilter filter = reportFilter();
    const QString type = m_reportType;
    // Checked before the job starts, so an empty selection ends with a message. done is still
    // called, at once and with the reason, so a caller waiting on it gets an answer.
    if (!m_ledger->hasRows(filter, type)) {
        const QString why = tk("no_items_to_print");
        ToastHelper::showErrorToast(why, this);
        if (done)
            done({Printing::Outcome::Kind::Failed, {}, why});
        return;
    }
    // Session and language values are read here into a plain struct. The job's lambda copies it
    // along with the filter, so later changes on the page don't alter a running report.
    ProductLedgerReport::Heading heading;
    heading.reportType = type;
    heading.itemCode = m_itemCode;
    heading.period = m_dateRange;
    heading.rightToLeft = I18n::isRightToLeft();
    heading.shopName = Session::instance().shop().name;
    heading.logo = Session::instance().shop().logo;
    heading.title = I18n::text(QStringLiteral("PRODUCT LEDGER REPORT"));
    const Printing::SaveNames save{QStringLiteral("Save Product Ledger Report As"),
                             ProductLedgerReport::suggestedFileName(type, QDateTime::currentMSecsSinceEpoch())};
    ReportJob::start(
        this, QStringLiteral("Product Ledger Report"), save,
        [filter, heading](const ReportRun& run) { ProductLedgerReport::write(filter, heading, run); },
        [this, done](const Printing::Outcome& out) {
            // Saved and failed reports show a notice; another outcome passes without one. done
            // gets the outcome in each case, after any notice.
            if (out.kind == Printing::Outcome::Kind::Saved)
                NotificationWidget::show(this, Theme::success, NotificationWidget::Icon::Success,
                                         QStringLiteral("Success\nProduct ledger report saved to ")
                                             + isolatedPath(QDir::toNativeSeparators(out.path)));
            else if (out.kind == Printing::Outcome::Kind::Failed)
                NotificationWidget::show(this, Theme::danger, NotificationWidget::Icon::Error,
                                         withReason(QStringLiteral("Error\nFailed to generate product ledger report"), out.error));
            if (done)
                done(out);
        });
}
