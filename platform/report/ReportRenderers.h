#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class ReportDocument;

// Writes a generated report to a file in one format. A failure (the file
// cannot be written) raises AppError naming the file; a file that existed
// stays as it was.
class ReportRenderer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // As the setup window lists it: "PDF Document (PDF)".
    virtual QString displayName() const = 0;
    // Extensions without the dot, the first the usual one.
    virtual QStringList extensions() const = 0;
    virtual void render(const ReportDocument& document, const QString& fileName) const = 0;
};

// PDF through Qt's PDF writer: fonts embedded, texts kept searchable.
class PdfRenderer : public ReportRenderer {
    Q_OBJECT
public:
    using ReportRenderer::ReportRenderer;
    QString displayName() const override;
    QStringList extensions() const override;
    void render(const ReportDocument& document, const QString& fileName) const override;
};

// One HTML page: each report page a box of the paper's size with every
// item placed in inches; texts keep their direction, pictures are embedded.
class HtmlRenderer : public ReportRenderer {
    Q_OBJECT
public:
    using ReportRenderer::ReportRenderer;
    QString displayName() const override;
    QStringList extensions() const override;
    void render(const ReportDocument& document, const QString& fileName) const override;
};

// Prints the pages on the named printer (empty: the program's default
// printer, PrintUtil), the job named jobTitle. pageStatus is told each page
// before it prints; false stops the job (AbortError). A printer that cannot
// start raises AppError "The printer could not start printing".
void printReportDocument(const ReportDocument& document, const QString& printerName, const QString& jobTitle,
                         int copies, const std::function<bool(int page)>& pageStatus);
