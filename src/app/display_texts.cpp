#include "app/display_texts.h"

#include <QList>

namespace olvex::app {

QString MinutesSeconds(std::uint32_t milliseconds)
{
    // Built digit by digit: the time labels ask for it a hundred times a
    // second while a song plays.
    const std::uint32_t seconds = milliseconds / 1000;
    const std::uint32_t minutes = (seconds / 60) % 60;
    const auto digit = [](std::uint32_t value) { return QChar(static_cast<char16_t>(u'0' + value)); };
    const QChar text[] = {digit(minutes / 10), digit(minutes % 10), QLatin1Char(':'), digit(seconds % 60 / 10),
                          digit(seconds % 10)};
    return QString(text, 5);
}

QString TitleText(const std::string &displayName)
{
    return QStringLiteral("  .:") + QString::fromStdString(displayName) + QStringLiteral(":.  ");
}

QString RotatedRight(const QString &text)
{
    QList<uint> characters = text.toUcs4();
    if (characters.size() < 2)
        return text;
    characters.prepend(characters.takeLast());
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()), characters.size());
}

} // namespace olvex::app
