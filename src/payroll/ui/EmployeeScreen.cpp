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
#include "widgets/LoggingActionDispatcher.h"
#include "widgets/Navigation.h"
#include "widgets/Responsive.h"
#include "widgets/Theme.h"
#include "widgets/Toast.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A card that runs `tapped` for a click anywhere on it outside its buttons
// (they take their own clicks).
class TappableCard : public QFrame {
public:
    TappableCard(std::function<void()> tapped, QWidget* parent)
        : QFrame(parent)
        , m_tapped(std::move(tapped))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_tapped();
    }

private:
    std::function<void()> m_tapped;
};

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

EmployeeScreen::EmployeeScreen(QWidget* parent)
    : QWidget(parent)
    , m_employees(Registry::findOrPut<EmployeeController>())
    , m_salaries(Registry::findOrPut<EmployeeSalaryController>())
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildHeader());

    m_body = new QStackedWidget(this);
    m_empty = new EmptyState(Icons::Kind::People, QStringLiteral("No Employees Found"),
                             QStringLiteral("Click the + button to add your first employee"), m_body);
    m_body->addWidget(m_empty);

    m_table = new QTableWidget(0, 5, m_body);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Employee Name"), QStringLiteral("Designation"),
                                        QStringLiteral("Contact"), QStringLiteral("Salary"), QStringLiteral("Actions")});
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(60);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* header = m_table->horizontalHeader();
    for (int c = 0; c < 5; ++c)
        header->setSectionResizeMode(c, QHeaderView::Stretch);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(m_table, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column != 4)
            viewSalaryLedger(row);
    });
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

    m_employees->setSearchQuery(QString());
    connect(m_employees, &EmployeeController::employeesChanged, this, &EmployeeScreen::redraw);
    connect(m_salaries, &EmployeeSalaryController::salariesChanged, this, &EmployeeScreen::redraw);
    redraw();
}

QWidget* EmployeeScreen::buildHeader()
{
    auto* bar = new QWidget(this);
    auto* h = new QHBoxLayout(bar);
    auto* title = new QLabel(QStringLiteral("Employees"), bar);
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold;"));
    h->addWidget(title);
    h->addStretch();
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
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) { m_employees->setSearchQuery(text); });
    h->addWidget(m_search);
    auto* add = PayrollWidgets::button(QStringLiteral("Add New"), bar);
    add->setIcon(Icons::icon(Icons::Kind::Add, Qt::white));
    connect(add, &QPushButton::clicked, this, [this] { showAddEmployeeDialog(); });
    h->addWidget(add);
    return bar;
}

void EmployeeScreen::setGridView(bool grid)
{
    m_grid = grid;
    redraw();
}

QList<QWidget*> EmployeeScreen::cards() const
{
    return m_cards->findChildren<QWidget*>(QStringLiteral("employeeCard"), Qt::FindDirectChildrenOnly);
}

QWidget* EmployeeScreen::buildCard(const EmployeeModel& e, int index, const EmployeeSalaryController::CardFigures& figures)
{
    const bool paid = figures.paidThisMonth;
    const auto lastPaid = paid ? figures.lastPaidOn : std::nullopt;
    // A tap anywhere else on the card opens the ledger, as its "Ledger" does.
    auto* card = new TappableCard([this, index] { viewSalaryLedger(index); }, m_cards);
    card->setObjectName(QStringLiteral("employeeCard"));
    card->setProperty("paid", paid);
    card->setMinimumHeight(200);
    card->setMaximumHeight(260);
    card->setStyleSheet(QStringLiteral("#employeeCard { background: white; border: 1px solid #E0E0E0; border-radius: 12px; }"));
    auto* v = new QVBoxLayout(card);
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
    auto* pay = action(Icons::Kind::Payments, QStringLiteral("Pay"), paid ? Theme::hint : Theme::success,
                       paid ? QStringLiteral("Salary already paid this month") : QStringLiteral("Pay salary"), true, card);
    pay->setObjectName(QStringLiteral("payAction"));
    pay->setEnabled(!paid);
    connect(pay, &QToolButton::clicked, this, [this, index] { viewPayments(index); });
    actions->addWidget(pay);
    auto* ledger = action(Icons::Kind::Receipt, QStringLiteral("Ledger"), Theme::info, {}, true, card);
    connect(ledger, &QToolButton::clicked, this, [this, index] { viewSalaryLedger(index); });
    actions->addWidget(ledger);
    auto* edit = action(Icons::Kind::Edit, QStringLiteral("Edit"), Theme::warning, {}, true, card);
    connect(edit, &QToolButton::clicked, this, [this, index] { showAddEmployeeDialog(index); });
    actions->addWidget(edit);
    auto* del = action(Icons::Kind::Delete, QStringLiteral("Delete"), Theme::danger, {}, true, card);
    connect(del, &QToolButton::clicked, this, [this, index] { confirmDeleteEmployee(index); });
    actions->addWidget(del);
    v->addLayout(actions);
    return card;
}

void EmployeeScreen::redraw()
{
    m_shown = m_employees->filteredEmployees();
    m_gridButton->setIcon(Icons::icon(Icons::Kind::Grid, m_grid ? Theme::accent : Theme::muted));
    m_listButton->setIcon(Icons::icon(Icons::Kind::List, m_grid ? Theme::muted : Theme::accent));

    m_table->setRowCount(int(m_shown.size()));
    for (int i = 0; i < m_shown.size(); ++i) {
        const EmployeeModel& e = m_shown.at(i);
        m_table->setItem(i, 0, new QTableWidgetItem(e.name));
        m_table->setItem(i, 1, new QTableWidgetItem(e.designation));
        m_table->setItem(i, 2, new QTableWidgetItem(e.contact));
        auto* salary = new QTableWidgetItem(shopCurrency() + QLatin1Char(' ') + QString::number(e.salary, 'f', 2));
        salary->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(i, 3, salary);
        auto* cell = new QWidget(m_table);
        auto* h = new QHBoxLayout(cell);
        h->setContentsMargins(0, 0, 0, 0);
        h->addStretch();
        auto* pay = action(Icons::Kind::Payments, QStringLiteral("Pay"), Theme::success, {}, false, cell);
        connect(pay, &QToolButton::clicked, this, [this, i] { viewPayments(i); });
        h->addWidget(pay);
        auto* edit = action(Icons::Kind::Edit, QStringLiteral("Edit"), Theme::warning, {}, false, cell);
        connect(edit, &QToolButton::clicked, this, [this, i] { showAddEmployeeDialog(i); });
        h->addWidget(edit);
        auto* del = action(Icons::Kind::Delete, QStringLiteral("Delete"), Theme::danger, {}, false, cell);
        connect(del, &QToolButton::clicked, this, [this, i] { confirmDeleteEmployee(i); });
        h->addWidget(del);
        m_table->setCellWidget(i, 4, cell);
    }

    qDeleteAll(cards());
    if (m_grid) {
        const int columns = qMax(1, ResponsiveGridUtils::calculateCrossAxisCount(this));
        const auto figures = m_salaries->cardFigures();
        for (int i = 0; i < m_shown.size(); ++i)
            m_cardGrid->addWidget(buildCard(m_shown.at(i), i, figures.value(m_shown.at(i).id)), i / columns, i % columns);
        // The cards keep their height; the room below stays empty.
        for (int r = 0; r < m_cardGrid->rowCount(); ++r)
            m_cardGrid->setRowStretch(r, 0);
        m_cardGrid->setRowStretch(int((m_shown.size() + columns - 1) / columns), 1);
    }
    m_body->setCurrentIndex(m_shown.isEmpty() ? 0 : m_grid ? 2 : 1);
}

EmployeeFormDialog* EmployeeScreen::showAddEmployeeDialog(std::optional<int> editIndex)
{
    std::optional<EmployeeModel> editing;
    if (editIndex && *editIndex >= 0 && *editIndex < m_shown.size())
        editing = m_shown.at(*editIndex);
    auto* dialog = new EmployeeFormDialog(editing, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

void EmployeeScreen::confirmDeleteEmployee(int index)
{
    if (index < 0 || index >= m_shown.size())
        return;
    const EmployeeModel e = m_shown.at(index);
    if (!Dialogs::confirm(this, QStringLiteral("Delete Employee"),
                          QStringLiteral("Are you sure you want to delete ") + isolated(e.name)
                              + QStringLiteral("? This action cannot be undone."),
                          QStringLiteral("Cancel"), QStringLiteral("Delete")))
        return;
    if (const Outcome o = m_employees->deleteEmployee(e.id); !o) {
        NotificationWidget::show(this, Theme::failure, NotificationWidget::Icon::Error, o.error());
        return;
    }
    NotificationWidget::show(this, Theme::info, NotificationWidget::Icon::Info, QStringLiteral("Employee deleted"));
}

SalaryPaymentDialog* EmployeeScreen::viewPayments(int index)
{
    if (index < 0 || index >= m_shown.size())
        return nullptr;
    return SalaryPaymentDialog::openFor(m_shown.at(index).id, this);
}

void EmployeeScreen::viewSalaryLedger(int index)
{
    if (index < 0 || index >= m_shown.size())
        return;
    Navigation::push(new EmployeeLedgerScreen(m_shown.at(index).id, m_shown.at(index).name));
}
