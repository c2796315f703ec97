#pragma once
#include "products/ImportExportService.h"

#include <QObject>
#include <QPointer>

#include <memory>

class ProductsController;
class QThread;
class QTimer;

// One interactive import. The workbook is read and its rows checked on a
// thread of its own; the rows are then written on this object's thread (the
// database's) a few thousand to a booking, with event-loop turns between, so
// that the window stays live and Cancel is heard at every step.
class ProductImportJob : public QObject {
    Q_OBJECT
public:
    enum class Stage { Reading, Checking, Writing };
    Q_ENUM(Stage)
    // Large bookings keep the writes fast; a few thousand rows still leave the
    // window a turn of its event loop every fraction of a second.
    static constexpr qsizetype kRowsPerBooking = 5000;

    ProductImportJob(const QString& path, ProductsController& controller, QObject* parent = nullptr);
    // Cancels and waits for the reading thread.
    ~ProductImportJob() override;

    void start();
    // Stops at the next step. Before the writes nothing is imported; during
    // them the bookings already committed stay, and result() says how many
    // rows were left out.
    void cancel();
    bool isCancelled() const;
    void setRowsPerBooking(qsizetype rows) { m_rowsPerBooking = qMax<qsizetype>(1, rows); }
    bool isFinished() const { return m_finished; }
    const ImportResult& result() const { return m_result; }

signals:
    void progress(ProductImportJob::Stage stage, int percent);
    void finished();

private:
    struct Shared;
    void checked();
    void writeNext();
    void finish();
    void poll();

    std::shared_ptr<Shared> m_shared;
    QPointer<ProductsController> m_controller;
    QPointer<QThread> m_thread;
    QTimer* m_poll = nullptr;
    ImportResult m_result;
    qsizetype m_next = 0;
    qsizetype m_rowsPerBooking = kRowsPerBooking;
    int m_reportedStage = -1;
    int m_reportedPercent = -1;
    bool m_finished = false;
};
