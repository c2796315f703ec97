#pragma once
#include "purchases/ui/PurchaseLinesPage.h"

// The lines of one purchase invoice with their summary, and its reprint.
class PurchaseDetailsScreen : public PurchaseLinesPage {
    Q_OBJECT
public:
    explicit PurchaseDetailsScreen(qint64 invoiceNo, QWidget* parent = nullptr);
    void printCurrentInvoice() override;

protected:
    QList<PurchaseLine> lines() const override;

private:
    qint64 m_invoiceNo;
};

// The lines of one purchase return with their summary, and its reprint.
class PurchaseReturnDetailsScreen : public PurchaseLinesPage {
    Q_OBJECT
public:
    explicit PurchaseReturnDetailsScreen(qint64 returnNo, QWidget* parent = nullptr);
    void printCurrentInvoice() override;

protected:
    QList<PurchaseLine> lines() const override;

private:
    qint64 m_returnNo;
};
