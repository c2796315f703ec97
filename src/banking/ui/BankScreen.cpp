/*
 * Shows the bank accounts as a table or as cards, with a search field and actions to add, pay,
 * edit, delete and open the ledger. The controller holds the accounts and the search text; redraw
 * reads its filtered list and rebuilds the view in use from nothing. The controller's banksChanged
 * signal and the view toggle both lead to redraw. Row and card buttons carry their own copy of the
 * account into the dialogs, while a click elsewhere in a table row looks the account up by its row
 * number.
 */
#include "banking/ui/BankScreen.h"

#include "banking/BankController.h"
#include "banking/ui/BankAccountDialog.h"
#include "banking/ui/BankDisplay.h"
#include "banking/ui/BankLedgerScreen.h"
#include "banking/ui/BankPaymentDialog.h"
#include "banking/ui/BankSyncStatusWidgets.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "core/TextRuns.h"
#include "i18n/I18n.h"
#include "widgets/Dialogs.h"
#include "widgets/EmptyState.h"
#include "widgets/ItemViews.h"
#include "widgets/Navigation.h"
#include "widgets/ReloadNotice.h"
#include "widgets/Responsive.h"
#include "widgets/Theme.h"
#include "widgets/Toast.h"
#include "widgets/ViewToggle.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Column indexes of the table, Name 0 to Actions 4. The header labels, the width shares and the
// column count of 5 in the constructor follow this order, so a new column has to be added there
// too.
enum Column { Name, Number, Opened, Balance, Actions };

// The tip doubles as the caption when withText is set, as on the cards. Table rows pass false and
// get the icon alone, with the name left to the tooltip.
QToolButton* actionButton(const QString& tip, Icons::Kind icon, const QColor& color, QWidget* parent, bool withText)
{
    auto* b = new QToolButton(parent);
    b->setToolTip(tip);
    b->setIcon(Icons::icon(icon, color, 18));
    if (withText) {
        b->setText(tip);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    }
    b->setAutoRaise(true);
    return b;
}

} // namespace

BankScreen::BankScreen(QWidget* parent)
    : QWidget(parent)
    , m_banks(Registry::find<BankController>())
{
    ReloadNotice::follow(this, m_banks);
    // A search left from an earlier visit would filter an empty field's list.
    m_banks->setSearchText(QString());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildHeader());

    // The order of adding fixes the page numbers: 0 empty, 1 table, 2 cards. redraw and bodyShown
    // use these numbers directly, so a page put in between breaks both.
    m_body = new QStackedWidget(this);
    m_body->addWidget(new EmptyState(Icons::Kind::Bank, QStringLiteral("No Bank Accounts Found"),
                                     QStringLiteral("Click the + button to add your first bank account"), m_body));

    m_list = new QTableWidget(0, 5, m_body);
    m_list->setHorizontalHeaderLabels({QStringLiteral("Bank Name"), QStringLiteral("Account Number"),
                                       QStringLiteral("Opening Date"), QStringLiteral("Balance"), QStringLiteral("Actions")});
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setDefaultSectionSize(60);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    ItemViews::keepShares(m_list, {3, 1, 1, 1, 2});
    // redraw fills the rows in the order of filteredBanks, so the row number is also the index
    // there. The range check covers a list that has become shorter since the rows were drawn.
    // Clicks in the Actions column are left to its buttons.
    connect(m_list, &QTableWidget::cellClicked, this, [this](int row, int column) {
        const QList<BanksModel> banks = m_banks->filteredBanks();
        if (column != Actions && row >= 0 && row < banks.size())
            viewLedger(banks.at(row));
    });
    m_body->addWidget(m_list);

    auto* scroll = new QScrollArea(m_body);
    scroll->setWidgetResizable(true);
    m_gridPage = new QWidget(scroll);
    m_grid = new QGridLayout(m_gridPage);
    m_grid->setSpacing(16);
    scroll->setWidget(m_gridPage);
    m_body->addWidget(scroll);
    layout->addWidget(m_body, 1);

    // Connected before the fetch, so that a change signalled during it is drawn. The redraw after
    // it shows what the controller holds even when the fetch signals nothing.
    connect(m_banks, &BankController::banksChanged, this, &BankScreen::redraw);
    m_banks->keepReload(m_banks->fetchBanks());
    redraw();
}

// Runs before the constructor makes m_body, m_list and m_grid. The toggle's handler calls redraw,
// which uses all three, so nothing in here may set it off.
QWidget* BankScreen::buildHeader()
{
    auto* header = new QWidget(this);
    auto* h = new QHBoxLayout(header);
    auto* title = new QLabel(tk("bank_accounts"), header);
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold;"));
    h->addWidget(title);
    h->addStretch();
    m_toggle = new ViewToggle(this, header);
    connect(m_toggle, &ViewToggle::requested, this, [this](bool grid) {
        m_gridView = grid;
        m_toggle->showGrid(grid);
        redraw();
    });
    h->addWidget(m_toggle);
    h->addWidget(new BankSyncStatusWidget(header));
    m_search = new QLineEdit(header);
    m_search->setPlaceholderText(QStringLiteral("Search Banks..."));
    m_search->setClearButtonEnabled(true);
    m_search->setFixedWidth(300);
    // The filter is kept in the controller, not here: redraw and the row click both read
    // filteredBanks and so go by the same search.
    connect(m_search, &QLineEdit::textChanged, m_banks, &BankController::setSearchText);
    h->addWidget(m_search);
    auto* add = new QPushButton(Icons::icon(Icons::Kind::Add, Qt::white, 18), QStringLiteral("Add New"), header);
    add->setStyleSheet(Theme::accentButtonStyle());
    connect(add, &QPushButton::clicked, this, [this] { showAddBankDialog(); });
    h->addWidget(add);
    return header;
}

QString BankScreen::bodyShown() const
{
    switch (m_body->currentIndex()) {
    case 0:
        return QStringLiteral("empty");
    case 1:
        return QStringLiteral("list");
    default:
        return QStringLiteral("grid");
    }
}

// Counts the cards now laid out. With the table or the empty page showing it is 0, because redraw
// empties the grid first and refills it only in grid view.
int BankScreen::cardCount() const
{
    return m_grid->count();
}

QWidget* BankScreen::buildCard(const BanksModel& b)
{
    auto* card = new QFrame(m_gridPage);
    card->setObjectName(QStringLiteral("bankCard"));
    // The selector names the card by its object name. A plain QFrame rule would also reach the
    // labels inside, since QLabel is a QFrame, and give each its own border.
    card->setStyleSheet(QStringLiteral("#bankCard { background: white; border: 1px solid #E0E0E0; border-radius: 12px; }"));
    auto* v = new QVBoxLayout(card);
    auto* top = new QHBoxLayout();
    auto* name = new QLabel(BankDisplay::name(b), card);
    name->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    top->addWidget(name, 1);
    const Money balance = Money::fromDouble(b.amount);
    const QColor c = BankDisplay::balanceColor(balance);
    auto* chip = new QLabel(BankDisplay::grouped(balance), card);
    chip->setStyleSheet(QStringLiteral("font-weight: bold; color: %1; background: %2; border: 1px solid %3; "
                                       "border-radius: 8px; padding: 4px 8px;")
                            .arg(c.name(), Theme::rgba(c, 26), Theme::rgba(c, 77)));
    top->addWidget(chip);
    v->addLayout(top);
    v->addWidget(new QLabel(BankDisplay::maskedAccount(b.account_no), card));
    const QString opened = BankDisplay::openingDate(b, QStringLiteral("dd MMM yyyy, hh:mm AP"));
    if (!opened.isEmpty())
        v->addWidget(new QLabel(QStringLiteral("Opened: ") + opened, card));
    v->addStretch();
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    auto* pay = actionButton(QStringLiteral("Payment"), Icons::Kind::Payments, BankDisplay::green, card, true);
    auto* ledger = actionButton(QStringLiteral("Ledger"), Icons::Kind::Receipt, BankDisplay::teal, card, true);
    auto* edit = actionButton(QStringLiteral("Edit"), Icons::Kind::Edit, QColor(0xFF, 0x98, 0x00), card, true);
    auto* del = actionButton(QStringLiteral("Delete"), Icons::Kind::Delete, BankDisplay::red, card, true);
    // The buttons capture b by value: it refers to an element of a list local to redraw, which is
    // gone by the time of a click.
    connect(pay, &QToolButton::clicked, this, [this, b] { viewPayments(b); });
    connect(ledger, &QToolButton::clicked, this, [this, b] { viewLedger(b); });
    connect(edit, &QToolButton::clicked, this, [this, b] { showAddBankDialog(b); });
    connect(del, &QToolButton::clicked, this, [this, b] { confirmDeleteBank(b); });
    for (auto* w : {pay, ledger, edit, del})
        buttons->addWidget(w);
    v->addLayout(buttons);
    card->setMinimumHeight(180);
    return card;
}

void BankScreen::redraw()
{
    const QList<BanksModel> banks = m_banks->filteredBanks();
    m_list->setRowCount(0);
    // takeAt hands over the layout item but leaves its widget alive under the page, so both are
    // deleted here; deleting only the item would leave the old card visible.
    while (QLayoutItem* item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (banks.isEmpty()) {
        m_body->setCurrentIndex(0);
        return;
    }
    if (m_gridView) {
        // At least 1, as the count is a divisor below. Cards fill row by row: with 3 columns,
        // index 4 goes to row 4 / 3 = 1, column 4 % 3 = 1.
        const int columns = qMax(1, ResponsiveGridUtils::calculateCrossAxisCount(this));
        for (int i = 0; i < banks.size(); ++i)
            m_grid->addWidget(buildCard(banks.at(i)), i / columns, i % columns);
        m_grid->setRowStretch(int(banks.size()) / columns + 1, 1);
        m_body->setCurrentIndex(2);
        return;
    }
    // The rows must exist first: setItem does nothing for a row outside the table.
    m_list->setRowCount(int(banks.size()));
    for (int row = 0; row < banks.size(); ++row) {
        const BanksModel& b = banks.at(row);
        const Money balance = Money::fromDouble(b.amount);
        m_list->setItem(row, Name, new QTableWidgetItem(BankDisplay::name(b)));
        m_list->setItem(row, Number, new QTableWidgetItem(BankDisplay::maskedAccount(b.account_no)));
        m_list->setItem(row, Opened, new QTableWidgetItem(BankDisplay::openingDate(b, QStringLiteral("dd MMM yyyy"))));
        auto* amount = new QTableWidgetItem(BankDisplay::plain(balance));
        amount->setForeground(BankDisplay::balanceColor(balance));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_list->setItem(row, Balance, amount);
        auto* actions = new QWidget(m_list);
        auto* h = new QHBoxLayout(actions);
        h->setContentsMargins(0, 0, 0, 0);
        h->addStretch();
        auto* pay = actionButton(QStringLiteral("Payment"), Icons::Kind::Payments, BankDisplay::green, actions, false);
        auto* edit = actionButton(QStringLiteral("Edit"), Icons::Kind::Edit, QColor(0xFF, 0x98, 0x00), actions, false);
        auto* del = actionButton(QStringLiteral("Delete"), Icons::Kind::Delete, BankDisplay::red, actions, false);
        connect(pay, &QToolButton::clicked, this, [this, b] { viewPayments(b); });
        connect(edit, &QToolButton::clicked, this, [this, b] { showAddBankDialog(b); });
        connect(del, &QToolButton::clicked, this, [this, b] { confirmDeleteBank(b); });
        // No Ledger button as on the cards: a click in one of the other columns opens the ledger.
        for (auto* w : {pay, edit, del})
            h->addWidget(w);
        m_list->setCellWidget(row, Actions, actions);
    }
    m_body->setCurrentIndex(1);
}

// Without a bank the dialog gets an empty optional, as the Add New button does; with one it gets
// the account to edit. open does not wait, so no result is read here.
void BankScreen::showAddBankDialog(const std::optional<BanksModel>& bank)
{
    auto* dialog = new BankAccountDialog(bank, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

// Does nothing unless the user confirms. It doesn't touch the rows itself; they change when the
// controller signals banksChanged.
void BankScreen::confirmDeleteBank(const BanksModel& bank)
{
    const QString body = QStringLiteral("Are you sure you want to delete ") + isolated(bank.bank_name.value_or(QString()))
                         + QStringLiteral("? This action cannot be undone.");
    if (!Dialogs::confirm(this, QStringLiteral("Delete Bank Account"), body, QStringLiteral("Cancel"), QStringLiteral("Delete")))
        return;
    // The account goes; its ledger rows stay as its history.
    if (const Outcome deleted = m_banks->deleteBank(bank.id); !deleted) {
        NotificationWidget::show(this, BankDisplay::red, NotificationWidget::Icon::Error, deleted.error());
        return;
    }
    NotificationWidget::show(this, Theme::info, NotificationWidget::Icon::Info, QStringLiteral("Bank account deleted"));
}

// Hands over the balance held in the row's or card's copy of the account, without reading it
// again. A missing name becomes an empty string.
void BankScreen::viewLedger(const BanksModel& bank)
{
    dlog(QStringLiteral("getting ledger for bank id ") + QString::number(bank.id));
    Navigation::push(new BankLedgerScreen(bank.id, bank.bank_name.value_or(QString()), Money::fromDouble(bank.amount)));
}

// Passes only the id: openFor reads the account again, so the dialog starts from the stored
// balance and not from the copy drawn on this screen.
void BankScreen::viewPayments(const BanksModel& bank)
{
    BankPaymentDialog::openFor(bank.id, this);
}
