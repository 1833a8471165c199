#pragma once

#include <QDialog>

#include <memory>

namespace ui {

class KeyPreview;

// The toolkit's window class as the plug-in's windows expect it: creation,
// show and key-preview handlers that a derived window overrides (calling
// the ancestor's first), shown modally with exec() or not with show().
//
// FormCreate runs once the whole object is built: createForm<T>() calls it
// right after construction; a window built otherwise runs it when first
// shown. FormDestroy runs while the whole object still exists, so a derived
// window's override runs: a window ended through destroyForm() or FormPtr,
// by deleteLater() (and so on close with Qt::WA_DeleteOnClose) or with a
// parent window runs it once before its destructors.
class Form : public QDialog {
    Q_OBJECT
public:
    explicit Form(QWidget *parent = nullptr);
    ~Form() override;

    // Runs FormCreate unless it ran already. Errors propagate to the creator.
    void ensureCreated();
    // Runs FormDestroy unless it ran already; its errors go to the
    // application's exception handler, as the window is going anyway.
    void ensureDestroyed();

    // When on, FormKeyPress sees every typed character before the focused
    // control does.
    void setKeyPreview(bool on);
    bool keyPreview() const { return m_keyPreview != nullptr; }

    // The size of the window's client area; a window with a fixed border
    // keeps exactly that size.
    void setClientSize(int width, int height);
    void setFixedBorder(bool fixed);

    virtual void FormCreate(QObject *Sender);
    virtual void FormShow(QObject *Sender);
    // Key is the typed character; setting it to 0 swallows the key.
    virtual void FormKeyPress(QObject *Sender, QChar &Key);
    virtual void FormDestroy(QObject *Sender);

    // Moves the focus to the next control in tab order, as Tab does.
    void focusNextControl() { focusNextChild(); }

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Esc and Enter have no built-in meaning here: windows give them one
    // through shortcuts and FormKeyPress.
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_created = false;
    bool m_destroyed = false;
    bool m_fixedBorder = false;
    KeyPreview *m_keyPreview = nullptr;
};

// Runs the window's FormDestroy, then deletes it.
void destroyForm(Form *form);

struct FormDeleter {
    void operator()(Form *form) const { destroyForm(form); }
};

// A window owned by its creator, destroyed as destroyForm() does.
template <class F> using FormPtr = std::unique_ptr<F, FormDeleter>;

// Builds a window and runs its creation handler.
template <class F, class... Args> F *createForm(Args &&...args)
{
    FormPtr<F> form(new F(std::forward<Args>(args)...));
    form->ensureCreated();
    return form.release();
}

} // namespace ui
