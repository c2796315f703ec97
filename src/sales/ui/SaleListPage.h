#pragma once
#include "core/OffThreadRead.h"
#include "sales/SaleListView.h"
#include "sales/ui/SaleListViews.h"
#include "widgets/Icons.h"
#include "widgets/ListWindowModel.h"

#include <QWidget>

#include <array>
#include <optional>

class CardGridView;
class CatalogueBody;
class EmptyState;
class QLabel;
class QLineEdit;
class QStackedWidget;
class ShareTableView;
class ViewToggle;

// The page the sales and returns lists share: a title bar, the empty state
// while the table holds no record, else the three totals, a header with
// the view buttons and the search, and the records as a grid of cards (two
// to four columns by the window's width) or a table, both drawn by delegates
// over one list window model. It opens as a grid.
class SaleListPage : public QWidget {
    Q_OBJECT
public:
    struct Texts {
        QString title;
        QString newButton; // empty: no button
        Icons::Kind emptyIcon = Icons::Kind::Receipt;
        QString emptyLine, emptyHint, emptyButton;
        std::array<QString, 3> totals;
        std::array<Icons::Kind, 3> totalIcons {};
        QString section, searchHint, noMatch;
        QStringList headings;
        QList<int> shares;
    };

    // Columns of the grid for a window that wide: above 1600 four, above 1200 three, else two.
    static int gridColumns(int windowWidth);

    QLineEdit* searchField() const { return m_search; }
    ViewToggle* viewToggle() const { return m_toggle; }
    ShareTableView* table() const { return m_table; }
    CardGridView* grid() const { return m_grid; }
    ListWindowModel* model() const { return m_model; }
    QLabel* totalValue(int i) const { return m_totalValues.at(i); }
    bool isGrid() const { return m_gridView; }
    // "empty", "noMatch", "table" or "grid".
    QString bodyShown() const;
    // What a row's or card's button or a tap asks for.
    void trigger(int row, int action);
    // A cell as the table shows it, a card as the grid shows it.
    QVariant cell(int row, int column, int role) const;
    virtual SaleCard card(int row) const = 0;

signals:
    // The totals over the rows let through were read and are shown.
    void totalsShown();

protected:
    SaleListPage(Texts texts, QWidget* parent);
    // The list's model over the page's query, made before build().
    ListWindowModel* makeModel(const ListQuery& query, QList<ListColumn> columns);
    // Builds the page once the subclass is set up.
    void build(QList<ListButton> rowButtons, int rowTap, int cardTap);
    // The totals (once read) and the body follow the rows now shown.
    void redraw();
    // The totals read off the window's thread came in.
    void totalsArrived();
    const Texts& pageTexts() const { return m_texts; }

    virtual bool sourceEmpty() const = 0;
    virtual const SaleListTotals& totals() const = 0;
    virtual bool totalsRead() const = 0;
    virtual void setSearch(const QString& text) = 0;
    virtual void act(int row, int action) = 0;
    virtual void createNew() {}
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildTitleBar();
    QWidget* buildTotals();
    QWidget* buildHeader();
    QWidget* buildNoMatch();
    void showTotals();
    void showBody();

    Texts m_texts;
    ListWindowModel* m_model = nullptr;
    QStackedWidget* m_outer = nullptr;
    CatalogueBody* m_body = nullptr;
    QLineEdit* m_search = nullptr;
    ViewToggle* m_toggle = nullptr;
    ShareTableView* m_table = nullptr;
    CardGridView* m_grid = nullptr;
    std::array<QLabel*, 3> m_totalValues {};
    bool m_gridView = true;
};

// The page over one header table's live records (sales or return records):
// the rows are read by the list window as they come into view, a write or a
// push refreshes them in place, and each showing pulls the records and sends
// the pending ones and their lines.
template <class Record, class Controller>
class SaleListPageOf : public SaleListPage {
public:
    const SaleListView<Record>& view() const { return m_view; }
    SaleCard card(int row) const override { return cardOf(m_view.at(row)); }

protected:
    SaleListPageOf(Texts texts, Controller* controller, SaleListSums sums, QWidget* parent)
        : SaleListPage(std::move(texts), parent)
        , m_controller(controller)
        , m_view(&makeModel(SaleListView<Record>::query(controller->table().table), columns())->window(),
                 controller->table().table, std::move(sums),
                 [this](const QString& condition, const sql::Params& args) { model()->setFilter(condition, args); },
                 [this](const QString& statement, const sql::Params& args, auto take) {
                     OffThreadRead::queryOne(this, statement, args, std::move(take));
                 },
                 [this] { totalsArrived(); })
    {
    }
    // A cell and a card of a record as shown.
    virtual QVariant cellOf(const Record& record, int column, int role) const = 0;
    virtual SaleCard cardOf(const Record& record) const = 0;
    virtual void actOn(const Record& record, int action) = 0;

    // Call once the page is built.
    void follow()
    {
        // A sync mark (rowsMarked) changes nothing the list shows: it is not followed.
        connect(m_controller, &Controller::rowsChanged, this, [this] { refreshInPlace(); });
        m_controller->downloadSalesFromServer();
        m_controller->uploadPendingSalesViaSocket();
        m_controller->lines()->uploadPendingSalesDetailsViaSocket();
    }
    // Reads the rows shown and the totals again, the view staying where it was.
    void refreshInPlace()
    {
        model()->refresh();
        m_view.recount();
        redraw();
    }

    bool sourceEmpty() const override { return m_view.sourceEmpty(); }
    const SaleListTotals& totals() const override { return m_view.totals(); }
    bool totalsRead() const override { return m_view.totalsRead(); }
    void setSearch(const QString& text) override { m_view.setSearch(text); }
    void act(int row, int action) override { actOn(m_view.at(row), action); }

    Controller* m_controller;
    SaleListView<Record> m_view;

private:
    QList<ListColumn> columns()
    {
        QList<ListColumn> out;
        for (int c = 0; c < pageTexts().headings.size(); ++c)
            out << ListColumn{pageTexts().headings.at(c), [this, c](const sql::Row& row, int role) {
                                  return cellOf(Record::fromMap(row), c, role);
                              }};
        return out;
    }
};
