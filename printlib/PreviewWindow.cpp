/*
 * Shows a prepared report in a dialog and lets the operator page through, zoom, print or export
 * it. The preview widget asks for its pages by signal and paintPages draws them from the report
 * onto the widget's printer. Printing and PDF export go back to the report itself, so they do not
 * depend on the preview's zoom or current page.
 */
#include "PreviewWindow.h"

#include "PrintJob.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace Inkvell {

PreviewWindow::PreviewWindow(const PreparedReport &report, QWidget *parent) : QDialog(parent), m_report(report)
{
    setObjectName(u"PreviewWindow"_s);
    setWindowTitle(u"打印预览"_s);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    m_printer = new QPrinter(QPrinter::HighResolution);
    m_report.setupDevice(*m_printer);
    // Puts the origin at the corner of the paper instead of the printable area.
    m_printer->setFullPage(true);
    m_view = new QPrintPreviewWidget(m_printer, this);
    m_view->setObjectName(u"PreviewView"_s);
    m_view->setAccessibleName(u"预览页面"_s);
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, &PreviewWindow::paintPages);
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &PreviewWindow::showPageNumber);

    // The toolbar and its layout must exist before the first addButton, which appends to them; the
    // order of the calls is the order on screen.
    m_toolbar = new QWidget(this);
    auto *tools = new QHBoxLayout(m_toolbar);
    tools->setContentsMargins(0, 0, 0, 0);
    addButton(u"首页"_s, u"FirstPage"_s, [this] { m_view->setCurrentPage(1); });
    // No bounds check is needed, as the widget ignores page numbers outside the document.
    addButton(u"上一页"_s, u"PriorPage"_s, [this] { m_view->setCurrentPage(m_view->currentPage() - 1); });
    addButton(u"下一页"_s, u"NextPage"_s, [this] { m_view->setCurrentPage(m_view->currentPage() + 1); });
    addButton(u"末页"_s, u"LastPage"_s, [this] { m_view->setCurrentPage(m_view->pageCount()); });
    m_pageLabel = new QLabel(m_toolbar);
    m_pageLabel->setObjectName(u"PageLabel"_s);
    m_pageLabel->setAccessibleName(u"页码"_s);
    tools->addWidget(m_pageLabel);
    addButton(u"整页"_s, u"WholePage"_s, [this] { m_view->fitInView(); });
    addButton(u"页宽"_s, u"PageWidth"_s, [this] { m_view->fitToWidth(); });
    addButton(u"100%"_s, u"ActualSize"_s, [this] {
        m_view->setZoomMode(QPrintPreviewWidget::CustomZoom);
        m_view->setZoomFactor(1.0);
    });
    addButton(u"打印"_s, u"PrintButton"_s, [this] { print(); });
    addButton(u"导出PDF"_s, u"ExportPdf"_s, [this] { chooseAndExport(); });
    addButton(u"关闭"_s, u"CloseButton"_s, [this] { reject(); });
    tools->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_view, 1);
    resize(900, 700);
    m_view->fitInView();
    // Comes last because drawing the preview ends in showPageNumber, which writes to m_pageLabel.
    m_view->updatePreview();
}

void PreviewWindow::addButton(const QString &text, const QString &name, const std::function<void()> &action)
{
    auto *button = new QToolButton(m_toolbar);
    button->setText(text);
    button->setObjectName(name);
    button->setAccessibleName(text);
    // The label is refreshed after the action, so it shows the page the button led to.
    connect(button, &QToolButton::clicked, this, [this, action] {
        action();
        showPageNumber();
    });
    m_toolbar->layout()->addWidget(button);
}

int PreviewWindow::currentPage() const
{
    return m_view->currentPage();
}

void PreviewWindow::paintPages(QPrinter *printer)
{
    QPainter painter(printer);
    for (int page = 0; page < m_report.pageCount(); ++page) {
        // Pages are separated, not started, by newPage; calling it before the first would put a
        // blank sheet in front.
        if (page > 0)
            printer->newPage();
        m_report.paintPage(painter, page, printer->logicalDpiX());
    }
}

void PreviewWindow::showPageNumber()
{
    m_pageLabel->setText(u"第 %1 / %2 页"_s.arg(m_view->currentPage()).arg(m_view->pageCount()));
}

void PreviewWindow::print()
{
    // A separate printer keeps the choices made in the dialog away from the one behind the
    // preview. Cancelling ends without a message.
    QPrinter printer(QPrinter::HighResolution);
    configurePrinter(printer, m_report);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted && !m_report.print(printer))
        QMessageBox::information(this, u"提示"_s, u"打印失败！"_s);
}

bool PreviewWindow::exportPdf(const QString &path)
{
    return m_report.exportPdf(path);
}

void PreviewWindow::chooseAndExport()
{
    const QString path = QFileDialog::getSaveFileName(this, u"导出PDF"_s, QString(), u"PDF (*.pdf)"_s);
    // An empty path means the operator cancelled, which is not reported as a failure.
    if (!path.isEmpty() && !exportPdf(path))
        QMessageBox::information(this, u"提示"_s, u"导出失败！"_s);
}

}
