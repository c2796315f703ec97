/*
 * Shows the employees as a table or as a grid of cards and starts the actions on them: pay,
 * ledger, edit, delete and add. Both views draw from one ListWindowModel; the search and employee
 * changes go to that model, and its refreshed signal leads to redraw(), which picks the page and
 * rebuilds the cards. The paid state on the cards comes from the salary controller, so salary
 * changes redraw directly. Actions pass the employee's id, and the ledger, edit and delete
 * handlers look the record up again before using it.
 */
#include "payroll/ui/EmployeeScreen.h"

#include "core/Money.h"
#include "core/Registry.h"
#include "core/ShopCurrency.h"
#include "core/TextRuns.h"
#include "payroll/EmployeeController.h"
#include "payroll/EmployeeSalaryController.h"
#include "payroll/ui/EmployeeFormDialog.h"
#include "payroll/ui/EmployeeLedgerScreen.h"
#include "payroll/ui/PayrollWidgets.h"
#include "payroll/ui/SalaryPaymentDialog.h"
#include "widgets/Dialogs.h"
#include "widgets/EmptyState.h"
#include "widgets/Icons.h"
#include "widgets/ItemViews.h"
#include "widgets/ListPage.h"
#include "widgets/ListWindowModel.h"
#include "widgets/LoggingActionDispatcher.h"
#include "widgets/Navigation.h"
#include "widgets/ReloadNotice.h"
#include "widgets/Responsive.h"
#include "widgets/Theme.h"
#include "widgets/Toast.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A card that runs `tapped` for a click anywhere on it outside its buttons
// (they take their own clicks).
class TappableCard : public QFrame {
public:
    // The callback has to hold a function, because it is called without a check.
    TappableCard(std::function<void()> tapped, QWidget* parent)
        : QFrame(parent)
        , m_tapped(std::move(tapped))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Accepting the press makes the card receive the matching release. By default a widget ignores
    // the press, which then goes on to its parent, and the tap would be lost.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Only a left button released inside the card counts, so a press can be called off by
        // dragging out of the card.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_tapped();
    }

private:
    std::function<void()> m_tapped;
};

// Makes one action button. With full set it shows its label beside a slightly smaller icon (18
// instead of 20); without it only the icon is shown and the tooltip has to name the action. An
// empty tooltip falls back to the label.
QToolButton* action(Icons::Kind icon, const QString& label, const QColor& color, const QString& tooltip, bool full,
                    QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setIcon(Icons::icon(icon, color, full ? 18 : 20));
    b->setToolTip(tooltip.isEmpty() ? label : tooltip);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    if (full) {
        b->setText(label);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    }
    return b;
}

} // namespace

// Order matters: redraw() uses the header's buttons, the model, the card grid and the stacked
// pages, so all of them are made before the signals are connected. The pages are added as 0 for
// the empty state, 1 for the table and 2 for the cards, and redraw() selects them by these
// numbers.
EmployeeScreen::EmployeeScreen(QWidget* parent)
    : QWidget(parent)
    , m_employees(Registry::find<EmployeeController>())
    , m_salaries(Registry::find<EmployeeSalaryController>())
{
    ReloadNotice::follow(this, m_employees);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildHeader());

    m_body = new QStackedWidget(this);
    m_empty = new EmptyState(Icons::Kind::People, QStringLiteral("No Employees Found"),
                             QStringLiteral("Click the + button to add your first employee"), m_body);
    m_body->addWidget(m_empty);

    // Also creates m_model, which the connections below need.
    m_table = buildTable();
    m_body->addWidget(m_table);

    auto* scroll = new QScrollArea(m_body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_cards = new QWidget(scroll);
    m_cardGrid = new QGridLayout(m_cards);
    m_cardGrid->setSpacing(16);
    m_cardGrid->setContentsMargins(24, 24, 24, 24);
    scroll->setWidget(m_cards);
    m_body->addWidget(scroll);
    layout->addWidget(m_body, 1);

    // Ctrl+G and Ctrl+L switch the view wherever the focus is, while the page exists.
    ViewShortcuts::install(this, [this](bool grid) { setGridView(grid); }, Qt::ApplicationShortcut);

    // The body follows each read of the rows (at once or as it comes in).
    connect(m_model, &ListWindowModel::refreshed, this, &EmployeeScreen::redraw);
    // An employee change has the model read its rows again, and redraw() follows from refreshed. A
    // salary change leaves the employee rows as they are and affects the cards' paid state, so it
    // goes to redraw() directly.
    connect(m_employees, &EmployeeController::employeesChanged, m_model, &ListWindowModel::refresh);
    connect(m_salaries, &EmployeeSalaryController::salariesChanged, this, &EmployeeScreen::redraw);
    // Sets the icons and the page once for the rows the model holds now, without waiting for a
    // signal.
    redraw();
}

// Runs before buildTable(), so m_model is still unset here. The search handler may use it all the
// same, because it runs only when the text changes, after the constructor has finished.
QWidget* EmployeeScreen::buildHeader()
{
    auto* bar = new QWidget(this);
    auto* h = new QHBoxLayout(bar);
    auto* title = new QLabel(QStringLiteral("Employees"), bar);
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold;"));
    h->addWidget(title);
    h->addStretch();
    // The two view buttons get their icons in redraw(), which colours the active one with the
    // accent.
    m_gridButton = new QToolButton(bar);
    m_gridButton->setToolTip(QStringLiteral("Grid View (Ctrl+G)"));
    connect(m_gridButton, &QToolButton::clicked, this, [this] { setGridView(true); });
    h->addWidget(m_gridButton);
    m_listButton = new QToolButton(bar);
    m_listButton->setToolTip(QStringLiteral("List View (Ctrl+L)"));
    connect(m_listButton, &QToolButton::clicked, this, [this] { setGridView(false); });
    h->addWidget(m_listButton);
    m_search = new QLineEdit(bar);
    m_search->setFixedWidth(300);
    m_search->setPlaceholderText(QStringLiteral("Search Employees..."));
    m_search->setClearButtonEnabled(true);
    m_search->addAction(Icons::icon(Icons::Kind::Search, Theme::muted), QLineEdit::LeadingPosition);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) { m_model->setSearch(text); });
    h->addWidget(m_search);
    auto* add = PayrollWidgets::button(QStringLiteral("Add New"), bar);
    add->setIcon(Icons::icon(Icons::Kind::Add, Qt::white));
    connect(add, &QPushButton::clicked, this, [this] { showAddEmployeeDialog(); });
    h->addWidget(add);
    return bar;
}

QTableView* EmployeeScreen::buildTable()
{
    // Formats the salary from the raw row with two decimals, so 25000 is shown as 25000.00 after
    // the currency, and aligns it to the right.
    const auto salary = [](const sql::Row& row, int role) -> QVariant {
        if (role == Qt::DisplayRole)
            return QString(shopCurrency() + QLatin1Char(' ') + QString::number(row.value(QStringLiteral("salary")).toDouble(), 'f', 2));
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    };
    m_model = new ListWindowModel(EmployeeController::listQuery(),
                                  {ListColumn::field(QStringLiteral("Employee Name"), QStringLiteral("name")),
                                   ListColumn::field(QStringLiteral("Designation"), QStringLiteral("designation")),
                                   ListColumn::field(QStringLiteral("Contact"), QStringLiteral("contact")),
                                   ListColumn{QStringLiteral("Salary"), salary}, ListColumn{QStringLiteral("Actions"), {}}},
                                  this);
    // One share per column, all equal. The list has to grow or shrink with the model's columns
    // above.
    auto* table = new ShareTableView({1, 1, 1, 1, 1}, 60, m_body);
    table->setModel(m_model);
    // The numbers given here come back in triggered. Ledger is passed apart from the three icon
    // actions and is handled by the last else below, so a new action needs a branch of its own
    // before it.
    auto* delegate = new ListRowDelegate({{Pay, Icons::Kind::Payments, Theme::success, QStringLiteral("Pay")},
                                          {Edit, Icons::Kind::Edit, Theme::warning, QStringLiteral("Edit")},
                                          {Delete, Icons::Kind::Delete, Theme::danger, QStringLiteral("Delete")}},
                                         Ledger, table);
    table->setItemDelegate(delegate);
    // The id is taken at the click; the action runs once the click is handled.
    connect(delegate, &ActionDelegate::triggered, this, [this](int row, int action) {
        const qint64 id = m_model->keyAt(row).toLongLong();
        // Only the id crosses over to the later call, since the rows may have changed by then.
        // With this as the context object, the call is dropped if the screen is destroyed first.
        QMetaObject::invokeMethod(this, [this, id, action] {
            if (action == Pay)
                (void)viewPayments(id);
            else if (action == Edit)
                (void)showAddEmployeeDialog(id);
            else if (action == Delete)
                confirmDeleteEmployee(id);
            else
                viewSalaryLedger(id);
        }, Qt::QueuedConnection);
    });
    return table;
}

// Remembers the choice and redraws. The cards exist only in grid view, so switching to the list
// also removes them.
void EmployeeScreen::setGridView(bool grid)
{
    m_grid = grid;
    redraw();
}

// Finds the cards by object name among the direct children of m_cards. buildCard() must keep both
// that name and that parent, or redraw() would leave old cards behind.
QList<QWidget*> EmployeeScreen::cards() const
{
    return m_cards->findChildren<QWidget*>(QStringLiteral("employeeCard"), Qt::FindDirectChildrenOnly);
}

// Builds the card for one employee from the record and this month's payment figures. Nothing in it
// is updated later: a change of state means that redraw() throws the card away and builds a new
// one.
QWidget* EmployeeScreen::buildCard(const EmployeeModel& e, const EmployeeSalaryController::CardFigures& figures)
{
    const bool paid = figures.paidThisMonth;
    const auto lastPaid = paid ? figures.lastPaidOn : std::nullopt;
    // A tap anywhere else on the card opens the ledger, as its "Ledger" does.
    const qint64 id = e.id;
    auto* card = new TappableCard([this, id] { viewSalaryLedger(id); }, m_cards);
    card->setObjectName(QStringLiteral("employeeCard"));
    card->setProperty("paid", paid);
    card->setMinimumHeight(200);
    card->setMaximumHeight(260);
    card->setStyleSheet(QStringLiteral("#employeeCard { background: white; border: 1px solid #E0E0E0; border-radius: 12px; }"));
    auto* v = new QVBoxLayout(card);
    // The badge needs the day as well as the paid state; without a day the card still counts as
    // paid but has no badge.
    if (paid && lastPaid) {
        auto* badge = new QLabel(QStringLiteral("✔ PAID  <i>%1</i>").arg(*lastPaid), card);
        badge->setObjectName(QStringLiteral("paidBadge"));
        badge->setStyleSheet(QStringLiteral("color: white; background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                            "stop:0 #43A047, stop:1 #2E7D32); border-radius: 8px; padding: 3px 8px;"));
        v->addWidget(badge, 0, Qt::AlignRight);
    }
    auto* top = new QHBoxLayout();
    auto* name = new QLabel(e.name, card);
    name->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    top->addWidget(name, 1);
    auto* chip = new QLabel(shopCurrency() + QLatin1Char(' ') + QString::number(e.salary, 'f', 2), card);
    chip->setObjectName(QStringLiteral("salaryChip"));
    // The chip repeats the paid state in its colour, with a pale shade of the same colour behind
    // the text.
    const QColor chipColor = paid ? Theme::success : Theme::info;
    chip->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 10px; padding: 3px 8px;")
                            .arg(chipColor.name(), Theme::rgba(chipColor, 30)));
    top->addWidget(chip);
    v->addLayout(top);
    v->addWidget(new QLabel(QStringLiteral("💼 ") + e.designation, card));
    v->addWidget(new QLabel(QStringLiteral("📞 ") + e.contact, card));
    v->addStretch();
    auto* actions = new QHBoxLayout();
    actions->addStretch();
    // Once this month's salary is paid, the button is greyed and disabled and its tooltip gives
    // the reason.
    auto* pay = action(Icons::Kind::Payments, QStringLiteral("Pay"), paid ? Theme::hint : Theme::success,
                       paid ? QStringLiteral("Salary already paid this month") : QStringLiteral("Pay salary"), true, card);
    pay->setObjectName(QStringLiteral("payAction"));
    pay->setEnabled(!paid);
    connect(pay, &QToolButton::clicked, this, [this, id] { viewPayments(id); });
    actions->addWidget(pay);
    auto* ledger = action(Icons::Kind::Receipt, QStringLiteral("Ledger"), Theme::info, {}, true, card);
    connect(ledger, &QToolButton::clicked, this, [this, id] { viewSalaryLedger(id); });
    actions->addWidget(ledger);
    auto* edit = action(Icons::Kind::Edit, QStringLiteral("Edit"), Theme::warning, {}, true, card);
    connect(edit, &QToolButton::clicked, this, [this, id] { showAddEmployeeDialog(id); });
    actions->addWidget(edit);
    auto* del = action(Icons::Kind::Delete, QStringLiteral("Delete"), Theme::danger, {}, true, card);
    connect(del, &QToolButton::clicked, this, [this, id] { confirmDeleteEmployee(id); });
    actions->addWidget(del);
    v->addLayout(actions);
    return card;
}

// Brings the header icons, the cards and the visible page in line with the model and m_grid. It is
// called after each read of the rows, on salary changes and on a switch of view, so it has to work
// from any earlier state.
void EmployeeScreen::redraw()
{
    m_gridButton->setIcon(Icons::icon(Icons::Kind::Grid, m_grid ? Theme::accent : Theme::muted));
    m_listButton->setIcon(Icons::icon(Icons::Kind::List, m_grid ? Theme::muted : Theme::accent));

    // Deleting a widget also takes it out of its layout, so the grid is empty before new cards are
    // placed.
    qDeleteAll(cards());
    const int shown = m_model->rowCount();
    if (m_grid) {
        // At least one column, because the count is used as a divisor below.
        const int columns = qMax(1, ResponsiveGridUtils::calculateCrossAxisCount(this));
        // Read once for all cards and not once per card. An employee without an entry gets default
        // figures.
        const auto figures = m_salaries->cardFigures();
        for (int i = 0; i < shown; ++i) {
            const EmployeeModel e = EmployeeModel::fromJson(m_model->rowAt(i));
            // Fills the grid row by row: with 3 columns, the card at index 4 goes to row 1, column
            // 1.
            m_cardGrid->addWidget(buildCard(e, figures.value(e.id)), i / columns, i % columns);
        }
        // The cards keep their height; the room below stays empty.
        for (int r = 0; r < m_cardGrid->rowCount(); ++r)
            m_cardGrid->setRowStretch(r, 0);
        // The first row after the cards takes the spare height: 7 cards in 3 columns give (7 + 2)
        // / 3 = 3, the row after rows 0 to 2. The loop above clears earlier stretches first,
        // because a QGridLayout never reduces its row count and a longer list may have left one
        // further down.
        m_cardGrid->setRowStretch((shown + columns - 1) / columns, 1);
    }
    // An empty list shows the empty state in either view.
    m_body->setCurrentIndex(shown == 0 ? 0 : m_grid ? 2 : 1);
}

// Opens the form without waiting for it. The dialog frees itself when closed, so the returned
// pointer is valid only until then. The list is not refreshed from here but through the
// controller's employeesChanged signal.
EmployeeFormDialog* EmployeeScreen::showAddEmployeeDialog(std::optional<qint64> editId)
{
    std::optional<EmployeeModel> editing;
    if (editId)
        editing = m_employees->fetchEmployeeById(*editId);
    auto* dialog = new EmployeeFormDialog(editing, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

void EmployeeScreen::confirmDeleteEmployee(qint64 id)
{
    // Looked up first because the question needs the name; if the employee is already gone,
    // nothing is asked.
    const auto found = m_employees->fetchEmployeeById(id);
    if (!found)
        return;
    const EmployeeModel e = *found;
    if (!Dialogs::confirm(this, QStringLiteral("Delete Employee"),
                          QStringLiteral("Are you sure you want to delete ") + isolated(e.name)
                              + QStringLiteral("? This action cannot be undone."),
                          QStringLiteral("Cancel"), QStringLiteral("Delete")))
        return;
    // The closing notice appears only after the delete succeeded; a failure shows its own error
    // and ends here.
    if (const Outcome o = m_employees->deleteEmployee(e.id); !o) {
        NotificationWidget::show(this, Theme::failure, NotificationWidget::Icon::Error, o.error());
        return;
    }
    NotificationWidget::show(this, Theme::info, NotificationWidget::Icon::Info, QStringLiteral("Employee deleted"));
}

// Hands back the dialog that openFor gives; the card and table handlers here have no use for it.
SalaryPaymentDialog* EmployeeScreen::viewPayments(qint64 id)
{
    return SalaryPaymentDialog::openFor(id, this);
}

void EmployeeScreen::viewSalaryLedger(qint64 id)
{
    // Reads the record at the time of the click, so the ledger opens under the current name. If
    // the employee no longer exists, nothing opens. The new screen is made without a parent and
    // handed to Navigation.
    if (const auto e = m_employees->fetchEmployeeById(id))
        Navigation::push(new EmployeeLedgerScreen(e->id, e->name));
}
