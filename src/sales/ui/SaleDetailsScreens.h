#pragma once
#include "sales/SaleLine.h"

#include <QWidget>

#include <functional>
#include <memory>

class EmptyState;
class SaleController;
class QTableWidget;
class QToolButton;
class ShareChannel;

// The page that shows one invoice's lines with a summary, and its actions
// in the top bar; the sale and the return pages differ in texts and actions.
class InvoiceDetailsScreen : public QWidget {
    Q_OBJECT
public:
    QTableWidget* table() const { return m_table; }
    EmptyState* emptyState() const { return m_empty; }
    // Items, Total Amount, Average Price as shown.
    QStringList summaryTexts() const;
    QToolButton* actionButton(const QString& tooltip) const;
    // Reads the lines again and redraws; done whenever the lines' table changes.
    void reload();

protected:
    struct Texts {
        QString title;
        QString emptyLine, emptyHint, heading;
        QString unnamed, missingQuantity;
    };
    InvoiceDetailsScreen(qint64 number, Texts texts, QWidget* parent);
    // Builds the page with its action buttons (icon, tooltip, what it does).
    void build(const QList<std::tuple<int, QString, std::function<void()>>>& actions);

    qint64 number() const { return m_number; }
    virtual QList<SaleLine> lines() const = 0;
    // The heading of the page's own lines, in the current language.
    virtual QString linesHeading() const;
    // Lines of the same booking shown above the page's own, under their own
    // heading; a page without them gives no heading.
    virtual QString otherHeading() const { return {}; }
    virtual QList<SaleLine> otherLines() const { return {}; }
    // The controller of the table the lines are read from.
    virtual SaleController* linesController() const = 0;
    // The error bar the actions show.
    void showError(const QString& message);
    void changeEvent(QEvent* event) override;

private:
    void fill(QTableWidget* table, const QList<SaleLine>& shown) const;

    qint64 m_number;
    Texts m_texts;
    EmptyState* m_empty = nullptr;
    QWidget* m_content = nullptr;
    QTableWidget* m_table = nullptr;
    class QLabel* m_heading = nullptr;
    QWidget* m_otherCard = nullptr;
    QTableWidget* m_otherTable = nullptr;
    QList<class QLabel*> m_summary;
};

// "Sale Details #": print, preview and share the sale's invoice.
class SalesDetailsScreen : public InvoiceDetailsScreen {
    Q_OBJECT
public:
    explicit SalesDetailsScreen(qint64 invoiceNo, QWidget* parent = nullptr);

    void printCurrentInvoice();
    void previewInvoicePDF();
    void shareInvoice();

    // Tests share through their own channel and answer the number dialog.
    static void setShareSeams(std::shared_ptr<ShareChannel> channel,
                              std::function<std::optional<QString>(QWidget*)> askNumber);

protected:
    QList<SaleLine> lines() const override;
    SaleController* linesController() const override;

private:
    void openPrint(bool preview);
};

// "Return Details #": print the return or exchange record. A return lists
// the goods taken back ("Returned Items"); an exchange the goods given out
// ("New Items"), under the goods taken back in the same booking.
class ReturnDetailsScreen : public InvoiceDetailsScreen {
    Q_OBJECT
public:
    explicit ReturnDetailsScreen(qint64 returnNo, QWidget* parent = nullptr);

    void printCurrentReturn();

protected:
    QList<SaleLine> lines() const override;
    QString linesHeading() const override;
    QString otherHeading() const override;
    QList<SaleLine> otherLines() const override;
    SaleController* linesController() const override;
};

namespace SaleDetailsScreens {
void openSale(qint64 invoiceNo);
void openReturn(qint64 returnNo);
} // namespace SaleDetailsScreens
