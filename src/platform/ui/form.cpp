/*
 * Adds creation, show, key and destruction handlers to QDialog. showEvent runs FormCreate, unless
 * ensureCreated already did, and then FormShow. ensureDestroyed runs FormDestroy from destroyForm,
 * a deferred delete or the parent's destructor, whichever comes first, and a flag for each of the
 * two keeps it to one run.
 */
#include "form.h"

#include "event_dispatch.h"
#include "key_preview.h"

#include <QKeyEvent>

namespace ui {

Form::Form(QWidget *parent) : QDialog(parent) {}

Form::~Form()
{
    // Child windows are still whole here, their own destructors not yet run.
    for (Form *child : findChildren<Form *>())
        child->ensureDestroyed();
}

void Form::ensureCreated()
{
    if (m_created)
        return;
    // Set before the call, so a FormCreate that shows the window does not enter itself again
    // through showEvent.
    m_created = true;
    FormCreate(this);
}

void Form::ensureDestroyed()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    runHandler([this] { FormDestroy(this); });
}

void destroyForm(Form *form)
{
    if (!form)
        return;
    form->ensureDestroyed();
    delete form;
}

void Form::setKeyPreview(bool on)
{
    if (on == keyPreview())
        return;
    if (on) {
        m_keyPreview = new KeyPreview(
            this, [this](QWidget *, QChar &key) { runHandler([&] { FormKeyPress(this, key); }); });
    } else {
        delete m_keyPreview;
        m_keyPreview = nullptr;
    }
}

void Form::setClientSize(int width, int height)
{
    if (m_fixedBorder)
        setFixedSize(width, height);
    else
        resize(width, height);
}

void Form::setFixedBorder(bool fixed)
{
    m_fixedBorder = fixed;
    if (fixed) {
        setFixedSize(size());
    } else {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void Form::FormCreate(QObject *) {}

void Form::FormShow(QObject *) {}

void Form::FormKeyPress(QObject *, QChar &) {}

void Form::FormDestroy(QObject *) {}

bool Form::event(QEvent *event)
{
    // The object is still whole here; from ~Form the virtual call would no longer reach a derived
    // FormDestroy.
    if (event->type() == QEvent::DeferredDelete)
        ensureDestroyed();
    return QDialog::event(event);
}

void Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, as when a minimised window is restored, and
    // must not run FormShow again.
    if (event->spontaneous())
        return;
    runHandler([this] {
        ensureCreated();
        FormShow(this);
    });
}

void Form::keyPressEvent(QKeyEvent *event)
{
    // Skips QDialog, which would close the window on Esc and click the default button on Enter.
    QWidget::keyPressEvent(event);
}

} // namespace ui
