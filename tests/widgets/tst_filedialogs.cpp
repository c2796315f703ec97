#include "KilledChild.h"
#include "TestEnv.h"

#include "core/database/FileId.h"
#include "core/database/OfflineDB.h"
#include "core/database/OwnLocks.h"
#include "core/database/SideFiles.h"
#include "core/Sql.h"
#include "i18n/I18n.h"
#include "widgets/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

#include <SQLiteCpp/Database.h>

#include <unistd.h>

namespace {

// The person at the dialogs as they come up. A file dialog is moved to the
// shop's folder and drawn a few times once it lists it (each row's icon and
// type); then the next of names is typed into it and taken, or, with none
// left, it is closed. The print dialog prints to a PDF: the next of names is
// tried as its file; given none, its browse button is pressed once; then it
// is closed. Qt's own questions (overwrite?) are answered no.
class Person : public QObject {
public:
    Person(const QString& folder, const QStringList& names)
        : m_folder(QDir(folder).canonicalPath())
        , m_names(names)
        , m_browse(names.isEmpty())
    {
        connect(&m_timer, &QTimer::timeout, this, &Person::look);
        m_timer.start(20);
        m_clock.start();
    }
    int listed() const { return m_listed; }
    bool gaveUp() const { return m_gaveUp; }

private:
    void look()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (m_clock.elapsed() > 20000) {
            m_gaveUp = true;
            if (modal)
                modal->close();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            box->button(QMessageBox::No) ? box->button(QMessageBox::No)->click() : box->reject();
        } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            onFiles(files);
        } else if (auto* print = qobject_cast<QPrintDialog*>(modal)) {
            onPrint(print);
        }
    }

    void onFiles(QFileDialog* files)
    {
        if (QDir(files->directory()).canonicalPath() != m_folder) {
            files->setDirectory(m_folder);
            return;
        }
        auto* model = files->findChild<QFileSystemModel*>();
        if (!model || model->rowCount(model->index(m_folder)) == 0)
            return; // still listing
        (void)files->grab();
        if (++m_draws < 5)
            return;
        m_draws = 0;
        ++m_listed;
        if (m_names.isEmpty()) {
            files->reject();
            return;
        }
        auto* typed = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!typed) {
            m_gaveUp = true;
            files->reject();
            return;
        }
        typed->setText(m_names.takeFirst());
        QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
    }

    void onPrint(QPrintDialog* print)
    {
        auto* printers = print->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* name = print->findChild<QLineEdit*>(QStringLiteral("filename"));
        auto* browse = print->findChild<QAbstractButton*>(QStringLiteral("fileBrowser"));
        if (!printers || !name || !browse) {
            m_gaveUp = true;
            print->reject();
        } else if (!name->isEnabled()) {
            printers->setCurrentIndex(printers->count() - 1); // to a PDF file
        } else if (!m_names.isEmpty()) {
            name->setText(m_names.takeFirst());
            QMetaObject::invokeMethod(print, "accept", Qt::QueuedConnection);
        } else if (m_browse && !m_browsed) {
            m_browsed = true;
            name->setText(m_folder + QStringLiteral("/report.pdf"));
            QMetaObject::invokeMethod(browse, &QAbstractButton::click, Qt::QueuedConnection);
        } else if (!m_browse || m_listed > 0) {
            print->reject();
        }
    }

    QString m_folder;
    QStringList m_names;
    bool m_browse;
    QTimer m_timer;
    QElapsedTimer m_clock;
    int m_draws = 0;
    int m_listed = 0;
    bool m_browsed = false;
    bool m_gaveUp = false;
};

enum class Asked { ImportDatabase, ProductWorkbook, Export, SavePdf, Folder, PrintToFile };

// One of the application's dialogs, as its screens open it.
QString ask(Asked asked, const QString& folder)
{
    switch (asked) {
    case Asked::ImportDatabase:
        return Dialogs::openFile(nullptr, QStringLiteral("Import Database"),
                                 {{QStringLiteral("Database"), {QStringLiteral("db"), QStringLiteral("sqlite")}}},
                                 QStringLiteral("Import"), folder);
    case Asked::ProductWorkbook:
        return Dialogs::openFile(nullptr, QStringLiteral("Import Products"),
                                 {{QStringLiteral("Excel"), {QStringLiteral("xlsx"), QStringLiteral("xls")}}}, {}, folder);
    case Asked::Export:
        return Dialogs::saveFile(nullptr, QStringLiteral("Export"), QStringLiteral("Vendaro.db"));
    case Asked::SavePdf:
        return Dialogs::saveFile(nullptr, QStringLiteral("Cash Flow"), folder + QStringLiteral("/Cash Flow.pdf"),
                                 {{QStringLiteral("PDF"), {QStringLiteral("pdf")}}});
    case Asked::Folder:
        return Dialogs::chooseDirectory(nullptr, QStringLiteral("Folder"));
    case Asked::PrintToFile: {
        QPrinter printer;
        return Dialogs::print(nullptr, printer) ? printer.outputFileName() : QString();
    }
    }
    return {};
}

} // namespace

// The file dialogs list the shop's folder without reading its files: a read
// of the database file or its index by hand would let go of SQLite's locks,
// and another program's close would then fold the log in and remove it and
// its index from under the running application.
class TestFileDialogs : public QObject {
    Q_OBJECT

    QString m_folder;
    QString m_path;
    FileId m_file;
    FileId m_log;
    FileId m_index;

private slots:
    void init()
    {
        if (KilledChild::isChild())
            return;
        TestEnv::freshDatabase();
        Dialogs::clearTestAnswers();
        m_path = QFileInfo(OfflineDB::_getDatabasePath()).absoluteFilePath();
        m_folder = QFileInfo(m_path).absolutePath();
        sql::exec("INSERT INTO customers (id, name, branchId, server_id) VALUES (1, 'Zarmina', 1, 'c1')");
        const std::optional<FileId> file = FileId::of(m_path);
        const std::optional<FileId> log = FileId::of(SideFiles::logOf(m_path));
        const std::optional<FileId> index = FileId::of(SideFiles::indexOf(m_path));
        QVERIFY(file && log && index);
        m_file = *file;
        m_log = *log;
        m_index = *index;
        QCOMPARE(OwnLocks::of(m_file, m_index), OwnLocks::Standing::Held);
    }

    void cleanup() { Dialogs::clearTestAnswers(); }

    void listingTheShopsFolderKeepsItsLocks_data()
    {
        QTest::addColumn<int>("asked");
        QTest::newRow("import a database") << int(Asked::ImportDatabase);
        QTest::newRow("import products") << int(Asked::ProductWorkbook);
        QTest::newRow("export") << int(Asked::Export);
        QTest::newRow("save a PDF") << int(Asked::SavePdf);
        QTest::newRow("choose a folder") << int(Asked::Folder);
        QTest::newRow("print to a PDF file") << int(Asked::PrintToFile);
    }

    void listingTheShopsFolderKeepsItsLocks()
    {
        QFETCH(int, asked);
        {
            const Person person(m_folder, {});
            QCOMPARE(ask(Asked(asked), m_folder), QString());
            QVERIFY(!person.gaveUp());
            QCOMPARE(person.listed(), 1);
        }
        QCOMPARE(OwnLocks::of(m_file, m_index), OwnLocks::Standing::Held);
        QVERIFY(KilledChild::endsCleanly(QStringLiteral("anotherProgramReadsTheShop")));
        QVERIFY(FileId::of(SideFiles::logOf(m_path)) == m_log);
        QVERIFY(FileId::of(SideFiles::indexOf(m_path)) == m_index);
    }

    // Runs only in the child of listingTheShopsFolderKeepsItsLocks: SQLite
    // as another program has it (a backup tool, python's sqlite3).
    void anotherProgramReadsTheShop()
    {
        if (!KilledChild::isChild())
            QSKIP("runs in the child process only");
        const QString path = KilledChild::parentsFolder() + QStringLiteral("/dirudirevu.db");
        SQLite::Database other(QFile::encodeName(path).constData(), SQLite::OPEN_READWRITE, 0, "unix");
        QCOMPARE(other.execAndGet("SELECT COUNT(*) FROM customers").getInt(), 1);
    }

    // Reading one of them (a workbook, a logo) or writing one (a PDF, an
    // export) is refused in the dialog, which stays open for another file.
    void theShopsOwnFilesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("the file") << QStringLiteral("dirudirevu.db");
        QTest::newRow("its log") << QStringLiteral("dirudirevu.db-wal");
        QTest::newRow("its index") << QStringLiteral("dirudirevu.db-shm");
        QTest::newRow("a link to it elsewhere") << QStringLiteral("elsewhere/shop.db");
    }

    void theShopsOwnFilesAreRefused()
    {
        QFETCH(QString, name);
        QVERIFY(QDir(m_folder).mkpath(QStringLiteral("elsewhere")));
        QVERIFY(::link(QFile::encodeName(m_path).constData(),
                       QFile::encodeName(m_folder + QStringLiteral("/elsewhere/shop.db")).constData())
                == 0);
        QStringList told;
        Dialogs::Answers answers;
        answers.inform = [&told](const QString&, const QString& body) { told << body; };
        Dialogs::setTestAnswers(answers);
        const QString other = m_folder + QStringLiteral("/other.pdf");
        {
            const Person person(m_folder, {m_folder + QLatin1Char('/') + name, other});
            QCOMPARE(ask(Asked::Export, m_folder), other);
            QVERIFY(!person.gaveUp());
        }
        QCOMPARE(told, QStringList{tk("file_of_the_shop")});
        QCOMPARE(OwnLocks::of(m_file, m_index), OwnLocks::Standing::Held);
    }

    // Qt's print dialog opens the file it is to print to before it prints.
    void printingToTheShopsFileIsRefused()
    {
        QStringList told;
        Dialogs::Answers answers;
        answers.inform = [&told](const QString&, const QString& body) { told << body; };
        Dialogs::setTestAnswers(answers);
        {
            const Person person(m_folder, {m_path});
            QCOMPARE(ask(Asked::PrintToFile, m_folder), QString());
            QVERIFY(!person.gaveUp());
        }
        QCOMPARE(told, QStringList{tk("file_of_the_shop")});
        QCOMPARE(OwnLocks::of(m_file, m_index), OwnLocks::Standing::Held);
    }
};

DIRU_TEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
