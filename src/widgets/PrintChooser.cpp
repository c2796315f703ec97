/*
 * Adapts Qt's print dialog by finding its inner widgets by object name and rewiring them. The
 * constructor replaces the icon provider and the browse action; accept() checks the file name
 * last, however it was entered.
 */
#include "widgets/PrintChooser.h"

#include "core/database/LiveFiles.h"
#include "i18n/I18n.h"
#include "widgets/Dialogs.h"
#include "widgets/NameOnlyIcons.h"

#include <QAbstractButton>
#include <QFileSystemModel>
#include <QLineEdit>

PrintChooser::PrintChooser(QPrinter& printer, QWidget* parent)
    : QPrintDialog(&printer, parent)
    , m_fileName(findChild<QLineEdit*>(QStringLiteral("filename")))
{
    setOption(QAbstractPrintDialog::PrintToFile, true);
    for (QFileSystemModel* model : findChildren<QFileSystemModel*>())
        model->setIconProvider(&NameOnlyIcons::shared());
    auto* browse = findChild<QAbstractButton*>(QStringLiteral("fileBrowser"));
    if (!browse)
        return;
    // Qt's own file dialog would open there.
    QObject::disconnect(browse, &QAbstractButton::clicked, nullptr, nullptr);
    // Without the name field a chosen file could not be put anywhere, so the button goes.
    if (!m_fileName) {
        browse->hide();
        return;
    }
    connect(browse, &QAbstractButton::clicked, this, [this] {
        const QString chosen =
            Dialogs::saveFile(this, tk("print"), m_fileName->text(), {{QStringLiteral("PDF"), {QStringLiteral("pdf")}}});
        // An empty answer leaves the name already entered.
        if (!chosen.isEmpty())
            m_fileName->setText(chosen);
    });
}

// Returning without the base call keeps the dialog open, so another name can be given.
void PrintChooser::accept()
{
    // The field is live while a PDF file is what is printed to.
    if (m_fileName && m_fileName->isEnabled() && LiveFiles::reaches(m_fileName->text())) {
        Dialogs::inform(this, tk("warning"), tk("file_of_the_shop"), tk("ok"));
        return;
    }
    QPrintDialog::accept();
}
