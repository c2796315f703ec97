#pragma once
#include "sales/SaleListView.h"
#include "widgets/Icons.h"

#include <QWidget>

#include <array>
#include <optional>

class CardGridView;
class CatalogueBody;
class EmptyState;
class QLabel;
class QLineEdit;
class QStackedWidget;
class SaleListModel;
class ShareTableView;
class ViewToggle;
struct SaleCard;
struct ListButton;

// The page the sales and returns lists share: a title bar, the empty state
// while the controller holds no record, else the three totals, a header with
// the view buttons and the search, and the records as a grid of cards (two
// to four columns by the window's width) or a table. It opens as a grid.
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
    SaleListModel* model() const { return m_model; }
    QLabel* totalValue(int i) const { return m_totalValues.at(i); }
    bool isGrid() const { return m_gridView; }
    // "empty", "noMatch", "table" or "grid".
    QString bodyShown() const;
    // What a row's or card's button or a tap asks for.
    void trigger(int row, int action);

protected:
    SaleListPage(Texts texts, QWidget* parent);
    // Builds the page once the subclass is set up.
    void build(QList<ListButton> rowButtons, int rowTap, int cardTap);
    // The view-model changed: the model, the totals and the body follow.
    void redraw();

    virtual bool sourceEmpty() const = 0;
    virtual int rowCount() const = 0;
    virtual const SaleListTotals& totals() const = 0;
    virtual void setSearch(const QString& text) = 0;
    virtual QVariant cell(int row, int column, int role) const = 0;
    virtual SaleCard card(int row) const = 0;
    virtual void act(int row, int action) = 0;
    virtual void createNew() {}
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildTitleBar();
    QWidget* buildTotals();
    QWidget* buildHeader();
    QWidget* buildNoMatch();
    void showBody();

    Texts m_texts;
    SaleListModel* m_model = nullptr;
    QStackedWidget* m_outer = nullptr;
    CatalogueBody* m_body = nullptr;
    QLineEdit* m_search = nullptr;
    ViewToggle* m_toggle = nullptr;
    ShareTableView* m_table = nullptr;
    CardGridView* m_grid = nullptr;
    std::array<QLabel*, 3> m_totalValues {};
    bool m_gridView = true;
};

// The page over one header table's live records (sales or return records),
// read as it opens: the view-model follows the controller's changes, and each
// showing pulls the records and sends the pending ones and their lines.
template <class Record, class Controller>
class SaleListPageOf : public SaleListPage {
public:
    const SaleListView<Record>& view() const { return m_view; }

protected:
    SaleListPageOf(Texts texts, Controller* controller, double SaleRecord::*other, bool warns, QWidget* parent)
        : SaleListPage(std::move(texts), parent)
        , m_controller(controller)
        , m_view(other, warns)
    {
        m_rows = controller->readLive();
        m_view.setSource(&m_rows);
    }
    // Call once the page is built.
    void follow()
    {
        connect(m_controller, &Controller::rowsChanged, this, [this] {
            m_rows = m_controller->readLive();
            m_view.sourceChanged();
            redraw();
        });
        m_controller->downloadSalesFromServer();
        m_controller->uploadPendingSalesViaSocket();
        m_controller->lines()->uploadPendingSalesDetailsViaSocket();
    }

    bool sourceEmpty() const override { return m_view.sourceEmpty(); }
    int rowCount() const override { return m_view.size(); }
    const SaleListTotals& totals() const override { return m_view.totals(); }
    void setSearch(const QString& text) override { m_view.setSearch(text); }

    Controller* m_controller;
    QList<Record> m_rows; // the records as read when the page opened or they changed
    SaleListView<Record> m_view;
};
