#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class ReportCanvas;
class ReportDocument;
class ReportRenderer;
class ReportSystem;

// Where a report goes.
enum class ReportDestination { Preview, Printer, File };

// What the setup window offers and the user chose.
struct ReportSetup {
    ReportDestination destination = ReportDestination::Preview;
    QString printerName; // empty: the program's default printer
    int copies = 1;
    QString fileName;
    ReportRenderer* renderer = nullptr;
};

// The windows of the report engine: the setup window before a run, the
// status window during it and the preview after it. The program installs
// the Qt windows (platform/report/ui); this base, in use until then, shows
// nothing: the setup stays as the engine proposes it and a preview is
// dropped.
class ReportInteraction {
public:
    virtual ~ReportInteraction() = default;
    // The setup window (title system.setupTitle()); false when the user cancels.
    virtual bool askSetup(ReportSetup& setup, const ReportSystem& system);
    // A status line ("Generating page 3"); false when the user stops the run.
    virtual bool showStatus(const QString& text, const ReportSystem& system);
    virtual void endStatus() {}
    virtual void showPreview(std::shared_ptr<const ReportDocument> document, const ReportSystem& system);
    // The report the user sent to a file in the setup window was written
    // there (a file a print writes for itself, without asking, is not told).
    virtual void fileWritten(const QString& fileName, const ReportSystem& system);
};

// The report engine's output side: one per program (TdmReport::RvSystem1).
// A run generates the report's pages and sends them to the destination: the
// preview window, a printer, or a file written by the render object. With
// the setup switch on, the setup window comes first and the user picks the
// destination there.
class ReportSystem : public QObject {
    Q_OBJECT
public:
    explicit ReportSystem(QObject* parent = nullptr);
    ~ReportSystem() override;

    ReportDestination defaultDestination() const { return m_destination; }
    void setDefaultDestination(ReportDestination destination) { m_destination = destination; }
    // The setup switch: show the setup window before each run.
    bool showSetup() const { return m_showSetup; }
    void setShowSetup(bool show) { m_showSetup = show; }
    QString outputFileName() const { return m_outputFileName; }
    void setOutputFileName(const QString& fileName) { m_outputFileName = fileName; }
    // The renderer of file output; nullptr: chosen by the file's extension.
    ReportRenderer* renderObject() const { return m_renderObject; }
    void setRenderObject(ReportRenderer* renderer) { m_renderObject = renderer; }
    // The printer of printer output; empty: the program's default printer.
    QString printerName() const { return m_printerName; }
    void setPrinterName(const QString& name) { m_printerName = name; }

    // The renderers made with this system as their parent.
    QList<ReportRenderer*> renderers() const;
    // The renderer whose extension the file name has, letter case ignored
    // ("x.HTML" and "x.html" both give the HTML renderer); the first
    // renderer (PDF) for any other name.
    ReportRenderer* rendererForFile(const QString& fileName) const;

    // Texts of the engine's windows, in the engine's language (ReportTexts).
    QString setupTitle() const;
    QString statusTitle() const;
    QString previewTitle() const;
    // The name of print jobs.
    static inline const char* const PrinterTitle = "ReportPrinter Report";
    // The preview: page margin in percent of the window, shadow in pixels, zoom.
    static constexpr double PreviewMargin = 2.5;
    static constexpr int PreviewShadowDepth = 5;
    static constexpr int PreviewZoom = 100;

    // Called before a run produces output and after it (also when it fails).
    std::function<void()> onBeforePrint;
    std::function<void()> onAfterPrint;

    // A run: generate fills the document (calling pageStarted with each new
    // page's number), then the pages go to the destination. False when the
    // user cancelled the setup window (nothing ran); failures raise AppError
    // (AbortError when the user stopped the run in the status window).
    using Generator = std::function<void(ReportDocument& document, const std::function<void(int)>& pageStarted)>;
    bool execute(const QString& title, const Generator& generate);
    // A report drawn in code on the canvas (margins 0.5 inch, A4 unless the
    // handler's document says otherwise).
    bool executeCanvas(const QString& title, const std::function<void(ReportCanvas&)>& onPrint);

    static ReportInteraction& interaction();
    static void setInteraction(std::unique_ptr<ReportInteraction> interaction);

private:
    void output(const ReportSetup& setup, const std::shared_ptr<ReportDocument>& document);
    bool status(const char* format, int page) const;

    ReportDestination m_destination = ReportDestination::Preview;
    bool m_showSetup = true;
    QString m_outputFileName;
    ReportRenderer* m_renderObject = nullptr;
    QString m_printerName;
};
