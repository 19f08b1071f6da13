#include "form.h"

#include "controls.h"
#include "images.h"
#include "runtime_error.h"
#include "surface.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>

#if TORVALEN_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <limits>
#include <map>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <new>
#include <thread>

namespace rt {
namespace {

// Thrown by EndProgram and caught only at the event boundary, so that nothing of the
// handler runs after it. Deliberately not a std::exception.
struct EndRequest {};

constexpr int kTwipsPerPixel = 15;

QRect Pixels(const Place &p)
{
    return {p.left / kTwipsPerPixel, p.top / kTwipsPerPixel, p.width / kTwipsPerPixel, p.height / kTwipsPerPixel};
}

QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QColor Colour(std::uint32_t bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

QFont Font(const FontSpec &stored, const QFont &base)
{
    QFont font = base;
    font.setFamilies({Q(stored.name)});
    font.setPointSizeF(stored.points()); // the int overload would make 9.75 points 9
    font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(stored.weight, 1, 1000)));
    font.setItalic(stored.style & 0x02);
    font.setUnderline(stored.style & 0x04);
    font.setStrikeOut(stored.style & 0x08);
    return font;
}

[[noreturn]] void RaiseUnknown(std::string_view control, const char *what)
{
    throw RuntimeError(ErrorNumber::UnknownControl, std::string(what) + " «" + std::string(control) + "»");
}

} // namespace

Form::Form() = default;
Form::~Form() = default;

void Form::BuildWidgets(const Description &description)
{
    const ObjectRecord &window = description.objects.at(0);
    setObjectName(Q(window.name));
    setWindowTitle(Q(window.caption.value_or(std::string())));
    if (window.place)
        clientPlace_ = QRect(window.place->left / kTwipsPerPixel, window.place->top / kTwipsPerPixel,
                             window.place->width / kTwipsPerPixel, window.place->height / kTwipsPerPixel);

    surface_ = new Surface(this);
    surface_->setObjectName(QStringLiteral("surface"));
    setCentralWidget(surface_);
    auto *altFilter = new AltLetterFilter(this);

    std::map<int, QWidget *> tabOrder;
    std::map<int, QMenu *> menus;
    for (std::size_t i = 1; i < description.objects.size(); ++i) {
        const ObjectRecord &o = description.objects[i];
        const QString name = Q(o.name);
        if (o.kind == Kind::Menu) {
            if (o.parent < 0) {
                menus[o.number] = menuBar()->addMenu(Q(o.caption.value_or(std::string())));
                menus[o.number]->setObjectName(name);
            } else {
                QAction *item = menus.at(o.parent)->addAction(Q(o.caption.value_or(std::string())));
                item->setObjectName(name);
                menuItems_.insert(name, item);
            }
            continue;
        }

        QWidget *widget = nullptr;
        switch (o.kind) {
        case Kind::CommandButton: {
            auto *button = new CommandButton(Q(o.caption.value_or(std::string())), surface_);
            button->setAutoDefault(false);
            widget = button;
            break;
        }
        case Kind::TextBox:
            if (o.multiLine.value_or(false)) {
                auto *box = new QPlainTextEdit(surface_);
                box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
                box->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                box->setTabChangesFocus(true);
                widget = box;
            } else {
                auto *box = new TextBox(surface_);
                box->setMaxLength(std::numeric_limits<int>::max()); // Qt would cut at 32767
                widget = box;
            }
            widget->installEventFilter(altFilter);
            widget->setAccessibleName(name);
            if (o.backColour) {
                QPalette palette = widget->palette();
                palette.setColor(QPalette::Base, Colour(*o.backColour));
                widget->setPalette(palette);
            }
            break;
        case Kind::Label: {
            auto *label = new QLabel(Q(o.caption.value_or(std::string())), surface_);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignTop | (o.alignment.value_or(0) == 2   ? Qt::AlignHCenter
                                                : o.alignment.value_or(0) == 1 ? Qt::AlignRight
                                                                               : Qt::AlignLeft));
            widget = label;
            break;
        }
        case Kind::PictureBox: {
            auto *box = new PictureBox(surface_);
            box->setAccessibleName(name);
            if (!o.picture.empty())
                box->setPicture(PictureFromBmp(o.picture));
            widget = box;
            break;
        }
        case Kind::Window:
        case Kind::Menu:
            throw RuntimeError(ErrorNumber::BadDescription, "Objeto inesperado en la descripción: " + o.name);
        }

        widget->setObjectName(name);
        if (o.font)
            widget->setFont(Font(*o.font, widget->font()));
        if (o.place)
            widget->setGeometry(Pixels(*o.place));
        if (o.kind == Kind::Label && o.autoSize.value_or(false))
            widget->resize(widget->sizeHint()); // fits the caption, keeping the stored top-left
        if (!o.visible.value_or(true)) {
            widget->setVisible(false);
            widget->setFocusPolicy(Qt::NoFocus);
        }
        if (o.tabIndex)
            tabOrder.emplace(*o.tabIndex, widget);
        controls_.insert(name, widget);
    }

    QWidget *previous = nullptr;
    for (const auto &[index, widget] : tabOrder) {
        if (widget->focusPolicy() & Qt::TabFocus) {
            if (previous)
                setTabOrder(previous, widget);
            else
                firstFocus_ = widget;
            previous = widget;
        }
    }
}

void Form::Connect(std::string_view control, Event event, std::function<void()> handler)
{
    auto run = [this, handler = std::move(handler)] { RunHandler(handler); };
    const QString name = Q(control);
    if (event == Event::Click) {
        if (QAction *item = menuItems_.value(name)) {
            connect(item, &QAction::triggered, this, run);
            return;
        }
        if (auto *button = qobject_cast<QAbstractButton *>(controls_.value(name))) {
            connect(button, &QAbstractButton::clicked, this, run);
            return;
        }
    } else {
        if (auto *line = qobject_cast<QLineEdit *>(controls_.value(name))) {
            connect(line, &QLineEdit::textChanged, this, run);
            return;
        }
        if (auto *box = qobject_cast<QPlainTextEdit *>(controls_.value(name))) {
            connect(box, &QPlainTextEdit::textChanged, this, run);
            return;
        }
    }
    RaiseUnknown(control, "No hay evento que enlazar en");
}

void Form::ShowAtStart()
{
    const int menuHeight = menuBar()->sizeHint().height();
    if (clientPlace_.isValid())
        setGeometry(clientPlace_.x(), clientPlace_.y() - menuHeight, clientPlace_.width(),
                    clientPlace_.height() + menuHeight);
    show();
    // Without a window manager nothing activates the window, and keys would go nowhere.
    activateWindow();
    raise();
    if (firstFocus_)
        firstFocus_->setFocus(Qt::ActiveWindowFocusReason);
}

void Form::Describe(std::span<const AccessibleText> spoken)
{
    for (const AccessibleText &t : spoken) {
        QWidget *widget = control(t.control);
        widget->setAccessibleName(Q(t.name));
        widget->setAccessibleDescription(Q(t.description));
    }
}

QWidget *Form::control(std::string_view name) const
{
    QWidget *widget = controls_.value(Q(name));
    if (!widget)
        RaiseUnknown(name, "No existe el control");
    return widget;
}

QAction *Form::menuItem(std::string_view name) const
{
    QAction *item = menuItems_.value(Q(name));
    if (!item)
        RaiseUnknown(name, "No existe el elemento de menú");
    return item;
}

std::string Form::GetText(std::string_view name) const
{
    QWidget *widget = control(name);
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        return line->text().toStdString();
    if (auto *box = qobject_cast<QPlainTextEdit *>(widget))
        return box->toPlainText().toStdString();
    RaiseUnknown(name, "No es un cuadro de texto:");
}

void Form::SetText(std::string_view name, std::string_view text)
{
    QWidget *widget = control(name);
    if (auto *line = qobject_cast<QLineEdit *>(widget)) {
        line->setText(Q(text));
        return;
    }
    if (auto *box = qobject_cast<QPlainTextEdit *>(widget)) {
        box->setPlainText(Q(text));
        return;
    }
    RaiseUnknown(name, "No es un cuadro de texto:");
}

void Form::PrintItems(std::initializer_list<PrintItem> items)
{
    QString line;
    for (const PrintItem &item : items)
        if (const auto *text = std::get_if<std::string_view>(&item))
            line += Q(*text);
    surface_->PrintLine(line);
}

void Form::ClearSurface()
{
    surface_->Clear();
}

void Form::EndProgram()
{
    throw EndRequest{};
}

void Form::RunHandler(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const EndRequest &) {
        hide();
        QCoreApplication::quit(); // ends the event loop; outside one (tests) it does nothing
    } catch (const RuntimeError &e) {
        Report(e.code(), QString::fromStdString(e.description()));
    } catch (const std::bad_alloc &) {
        Report(static_cast<int>(ErrorNumber::OutOfMemory), DescriptionOf(ErrorNumber::OutOfMemory));
    } catch (const std::exception &e) {
        Report(static_cast<int>(ErrorNumber::Internal),
               QString(DescriptionOf(ErrorNumber::Internal)) + ": " + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Report(static_cast<int>(ErrorNumber::Internal), DescriptionOf(ErrorNumber::Internal));
    }
}

void Form::Report(int number, const QString &description)
{
    emit errorReported(number, description);
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(),
                    tr("Se produjo el error %1 en tiempo de ejecución:\n\n%2").arg(number).arg(description),
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("runtimeError"));
    box.exec();
}

void PrepareApplication(QApplication &app)
{
#if defined(__GLIBC__)
    // A long text in a box makes text layouts and undo histories of a megabyte that live for a
    // moment. Once one is freed glibc raises its mmap threshold and serves the next ones from
    // the heap, which fragments and never shrinks; a fixed threshold gives them back at once.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    QApplication::setApplicationName(QStringLiteral("TORVALEN"));
    QApplication::setApplicationVersion(QStringLiteral("1.00"));
    // The name the desktop entry, the icons and the AppStream data are installed under.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.torvalen.TORVALEN"));
    // QApplication has made its default style already; where that is Fusion, a second one
    // would only be built and polished for nothing.
    if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    // Spanish first; Qt's own texts fall back to English where no Spanish catalogue exists.
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    QLocale::setDefault(spanish);
    auto *translator = new QTranslator(&app);
    if (translator->load(spanish, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);

    // A fixed interface font, not the machine's: every caption is sized to fit it.
    // One family: fontconfig's metric aliases already give Liberation Sans for Arial, and a
    // second family would make Qt sort every fallback font at the first text layout.
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    QApplication::setFont(font);
}

int StartProgram(int &argc, char **argv, const std::function<Form *()> &makeWindow,
                 std::span<const std::uint8_t> block, const QString &icon,
                 const std::function<void(Form &, const Description &)> &build)
{
    // The menu bar belongs in the window, whose client area is laid out under it; asking the
    // session bus for a global menu would also cost a round trip at start-up.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
#if TORVALEN_FONTCONFIG
    // Fontconfig reads its configuration and caches at the first text layout, a third of a bare
    // window's start-up: let the other core do it while the application connects to the display.
    // Joined before any widget asks for a font, so the builder finds it done.
    std::jthread fonts([] { FcInit(); });
#endif
    QApplication app(argc, argv);
    PrepareApplication(app);
    // Up to the join nothing asks for a font.
    QApplication::setWindowIcon(IconFromFile(icon));
    std::unique_ptr<Form> window(makeWindow());
    const auto fontsReady = [&] {
#if TORVALEN_FONTCONFIG
        if (fonts.joinable())
            fonts.join();
#endif
    };
    try {
        const Description description = DecodeDescription(block);
        fontsReady();
        build(*window, description);
    } catch (const RuntimeError &e) {
        fontsReady();
        QMessageBox::critical(nullptr, QCoreApplication::applicationName(),
                              QString::fromStdString(e.description()));
        return 1;
    }
    window->ShowAtStart();
    return app.exec();
}

} // namespace rt
