#pragma once

#include "platform/dataset/Field.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"

#include <QApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QTabWidget>
#include <QTest>
#include <memory>

// The number boxes of a form as a user meets them with letters: into each
// box of the form that takes typing and holds a number field, "abc" is
// typed and the box left; the message the form then shows is kept, and
// Escape takes the letters back. The form is shown, and each box's page
// of a tab widget brought to the front (its record should take typing: a new
// or edited one).
inline QStringList NumberBoxRefusals(QWidget& form)
{
    struct Recording : DialogSeam {
        QStringList messages;
        DialogReply ask(const DialogRequest& request) override
        {
            messages.append(request.text);
            return {};
        }
    };
    auto recording = std::make_unique<Recording>();
    Recording& seen = *recording;
    std::unique_ptr<DialogSeam> previous = Dialogs::install(std::move(recording));
    form.show();
    form.activateWindow();
    static_cast<void>(QTest::qWaitForWindowActive(&form));
    QStringList refusals;
    for (DBEdit* box : form.findChildren<DBEdit*>()) {
        for (QWidget* page = box; page && page != &form; page = page->parentWidget()) {
            QWidget* stack = page->parentWidget();
            if (auto* tabs = qobject_cast<QTabWidget*>(stack ? stack->parentWidget() : nullptr); tabs && tabs->indexOf(page) >= 0)
                tabs->setCurrentWidget(page);
        }
        QApplication::processEvents();
        const Field* field = box->field();
        if (!field || !box->isVisible() || !box->isEnabled() || box->isReadOnly())
            continue;
        switch (field->dataType()) {
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::LargeInt:
        case FieldType::Float:
        case FieldType::Money:
        case FieldType::Decimal:
            break;
        default:
            continue;
        }
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("abc"));
        const qsizetype before = seen.messages.size();
        box->clearFocus();
        QApplication::processEvents();
        if (seen.messages.size() > before)
            refusals.append(box->objectName() + QStringLiteral(": ") + seen.messages.last());
        QTest::keyClick(box, Qt::Key_Escape);
        box->clearFocus();
        QApplication::processEvents();
    }
    Dialogs::install(std::move(previous));
    return refusals;
}

// The refusals that name their box in Latin letters (the typed "abc" left
// out): on an Arabic form, none should.
inline QStringList LatinNamedRefusals(const QStringList& refusals)
{
    QStringList latin;
    static const QRegularExpression letters(QStringLiteral("[A-Za-z]"));
    for (const QString& refusal : refusals) {
        QString text = refusal.mid(refusal.indexOf(QStringLiteral(": ")) + 2);
        text.remove(QStringLiteral("'abc'"));
        if (text.contains(letters))
            latin.append(refusal);
    }
    return latin;
}
