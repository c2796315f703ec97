#include "banking/ui/PaymentWidget.h"

#include "banking/BankController.h"
#include "banking/ui/BankDisplay.h"
#include "core/Registry.h"
#include "widgets/DialogFrame.h"
#include "widgets/FieldFocus.h"
#include "widgets/Icons.h"
#include "widgets/SteadyStack.h"
#include "widgets/Theme.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

const QString kBankTransfer = QStringLiteral("Bank Transfer");

BankController* banks()
{
    return Registry::find<BankController>();
}

} // namespace

PaymentWidget::PaymentWidget(std::function<void(const PaymentData&)> onChanged, QWidget* parent)
    : QWidget(parent)
    , m_onChanged(std::move(onChanged))
    , m_method(new QComboBox(this))
    , m_service(new QComboBox(this))
    , m_transaction(new QLineEdit(this))
    , m_cheque(new QPlainTextEdit(this))
    , m_online(new QWidget(this))
    , m_bankArea(new QWidget(m_online))
    , m_search(new QLineEdit(m_bankArea))
    , m_banks(new QListWidget(m_bankArea))
{
    // The panel keeps one height whatever is chosen: the till's cart above it
    // and the Transaction ID beside the bank list stay where they are.
    auto* row = new QHBoxLayout(this);
    auto* methodColumn = new QVBoxLayout();
    auto* title = new QLabel(QStringLiteral("Payment Method"), this);
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    methodColumn->addWidget(title);
    m_method->addItem(QStringLiteral("Cash"), QStringLiteral("Cash"));
    m_method->addItem(QStringLiteral("Cheque"), QStringLiteral("Cheque"));
    m_method->addItem(QStringLiteral("Online Transfer"), QStringLiteral("Online"));
    methodColumn->addWidget(m_method);
    methodColumn->addStretch(1);
    row->addLayout(methodColumn);

    m_details = new SteadyStack(this);
    m_details->addPart(nullptr); // cash: nothing more
    m_cheque->setPlaceholderText(QStringLiteral("Cheque Details"));
    m_cheque->setToolTip(QStringLiteral("Cheque Details"));
    m_cheque->setFixedHeight(m_cheque->fontMetrics().lineSpacing() * 2 + 16);
    m_details->addPart(m_cheque);
    auto* oh = new QHBoxLayout(m_online);
    oh->setContentsMargins(0, 0, 0, 0);
    auto* ov = new QVBoxLayout();
    m_service->setPlaceholderText(QStringLiteral("Service"));
    m_service->setToolTip(QStringLiteral("Service"));
    for (const char* s : {"Bank Transfer", "JazzCash", "EasyPaisa", "Other"})
        m_service->addItem(Icons::icon(Icons::Kind::Payments, Theme::muted), QString::fromLatin1(s), QString::fromLatin1(s));
    m_service->setCurrentIndex(-1);
    ov->addWidget(m_service);
    m_transaction->setPlaceholderText(QStringLiteral("Transaction ID"));
    m_transaction->addAction(Icons::icon(Icons::Kind::Receipt, Theme::muted), QLineEdit::LeadingPosition);
    ov->addWidget(m_transaction);
    ov->addStretch(1);
    oh->addLayout(ov, 1);
    // Beside the fields, a short list; its room stays while it is hidden.
    auto* bv = new QVBoxLayout(m_bankArea);
    bv->setContentsMargins(0, 0, 0, 0);
    auto* searchRow = new QHBoxLayout();
    auto* bankCaption = new QLabel(QStringLiteral("Select Bank"), m_bankArea);
    FieldFocus::clickFocuses(bankCaption, m_search);
    searchRow->addWidget(bankCaption);
    m_search->setPlaceholderText(QStringLiteral("Search banks..."));
    m_search->addAction(Icons::icon(Icons::Kind::Search, Theme::muted), QLineEdit::LeadingPosition);
    searchRow->addWidget(m_search, 1);
    bv->addLayout(searchRow);
    // Two accounts of two lines in view; more scroll.
    m_banks->setFixedHeight(m_banks->fontMetrics().lineSpacing() * 4 + 16);
    bv->addWidget(m_banks);
    DialogFrame::keepRoom(m_bankArea);
    oh->addWidget(m_bankArea, 1);
    m_details->addPart(m_online);
    row->addWidget(m_details, 1);

    connect(m_method, &QComboBox::currentIndexChanged, this, [this] {
        forgetDetails();
        redraw();
        report();
    });
    connect(m_service, &QComboBox::activated, this, [this](int i) { setService(m_service->itemData(i).toString()); });
    connect(m_cheque, &QPlainTextEdit::textChanged, this, &PaymentWidget::report);
    connect(m_cheque, &QPlainTextEdit::cursorPositionChanged, this, &PaymentWidget::report);
    connect(m_transaction, &QLineEdit::textChanged, this, &PaymentWidget::report);
    connect(m_transaction, &QLineEdit::cursorPositionChanged, this, &PaymentWidget::report);
    connect(m_search, &QLineEdit::textChanged, this, &PaymentWidget::fillBanks);
    connect(m_banks, &QListWidget::itemClicked, this, &PaymentWidget::pickItem);
    // The arrows move along the accounts; Enter or Space picks the one at the cursor.
    m_banks->installEventFilter(this);
    connect(banks(), &BankController::banksChanged, this, &PaymentWidget::redraw);
    redraw();
}

void PaymentWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        report();
    }
}

void PaymentWidget::forgetDetails()
{
    m_serviceChosen.reset();
    m_bankId.reset();
    const QSignalBlocker blockService(m_service);
    const QSignalBlocker blockCheque(m_cheque);
    const QSignalBlocker blockId(m_transaction);
    m_service->setCurrentIndex(-1);
    m_cheque->clear();
    m_transaction->clear();
}

void PaymentWidget::reset()
{
    {
        const QSignalBlocker block(m_method);
        m_method->setCurrentIndex(0);
    }
    forgetDetails();
    redraw();
}

PaymentData PaymentWidget::submitPayment() const
{
    PaymentData d;
    d.paymentMethod = m_method->currentData().toString();
    if (d.paymentMethod == QLatin1String("Cheque"))
        d.chequeDetails = m_cheque->toPlainText();
    if (d.paymentMethod == QLatin1String("Online")) {
        d.onlineService = m_serviceChosen;
        d.selectedBankId = m_bankId;
        d.transactionId = m_transaction->text();
    }
    return d;
}

void PaymentWidget::setMethod(const QString& method)
{
    const int i = m_method->findData(method);
    if (i >= 0)
        m_method->setCurrentIndex(i);
}

void PaymentWidget::setService(const QString& service)
{
    m_serviceChosen = service;
    if (service != kBankTransfer)
        m_bankId.reset();
    const QSignalBlocker block(m_service);
    m_service->setCurrentIndex(m_service->findData(service));
    redraw();
    report();
}

void PaymentWidget::pickBank(qint64 id)
{
    m_bankId = id;
    redraw();
    report();
}

void PaymentWidget::pickItem(const QListWidgetItem* item)
{
    // The row carries its account's id ("No banks found" none).
    if (item && item->data(Qt::UserRole).isValid())
        pickBank(item->data(Qt::UserRole).toLongLong());
}

bool PaymentWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_banks && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            pickItem(m_banks->currentItem());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool PaymentWidget::bankListShown() const
{
    return m_online->isVisibleTo(this) && m_bankArea->isVisibleTo(this);
}

void PaymentWidget::report()
{
    if (m_onChanged)
        m_onChanged(submitPayment());
}

void PaymentWidget::redraw()
{
    const QString method = m_method->currentData().toString();
    m_details->showPart(method == QLatin1String("Cheque") ? 1 : method == QLatin1String("Online") ? 2 : 0);
    // Once an account is picked the "Bank Transfer" entry names it; an account
    // gone since (deleted) leaves the plain entry.
    QString transferText = kBankTransfer;
    for (const BanksModel& b : banks()->banks())
        if (m_bankId && b.id == *m_bankId)
            transferText = b.bank_name.value_or(QString()) + QStringLiteral(" (Acc#: ") + b.account_no.value_or(QString())
                           + QLatin1Char(')');
    m_service->setItemText(0, transferText);
    const bool picking = m_serviceChosen == kBankTransfer && !m_bankId;
    if (picking && m_bankArea->isHidden()) {
        // The search starts empty each time the list shows again.
        const QSignalBlocker block(m_search);
        m_search->clear();
    }
    // A list that hides with the keys in it would hand them to the next
    // button in the chain (the till's Reset, which Space presses): they go on
    // to the Transaction ID.
    if (!picking && m_bankArea->isVisible() && m_bankArea->isAncestorOf(QApplication::focusWidget()))
        m_transaction->setFocus(Qt::OtherFocusReason);
    m_bankArea->setVisible(picking);
    fillBanks();
}

void PaymentWidget::fillBanks()
{
    // A reload (a balance changed by a booking or a push) keeps the cursor on
    // the same account and the list where it was: nothing moves under the keys.
    const QListWidgetItem* current = m_banks->currentItem();
    const QVariant cursorId = current ? current->data(Qt::UserRole) : QVariant();
    const int scrolled = m_banks->verticalScrollBar()->value();
    m_banks->clear();
    const QList<BanksModel> list = banks()->filteredBanks(m_search->text());
    if (list.isEmpty())
        m_banks->addItem(QStringLiteral("No banks found"));
    for (const BanksModel& b : list) {
        auto* item = new QListWidgetItem(b.bank_name.value_or(QString()) + QStringLiteral("\nAcc#: ") + b.account_no.value_or(QString())
                                         + QStringLiteral("    ") + BankDisplay::plain(Money::fromDouble(b.amount)));
        item->setData(Qt::UserRole, b.id);
        // The mark shows the account picked; picking is the row's, never a tick of its own.
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        item->setCheckState(m_bankId == b.id ? Qt::Checked : Qt::Unchecked);
        m_banks->addItem(item);
        if (cursorId.isValid() && cursorId.toLongLong() == b.id)
            m_banks->setCurrentItem(item);
    }
    m_banks->verticalScrollBar()->setValue(scrolled);
}
