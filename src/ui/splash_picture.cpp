#include "ui/splash_picture.h"

using namespace Qt::StringLiterals;

SplashPicture::SplashPicture(qreal devicePixelRatio)
    : QQuickImageProvider(QQuickImageProvider::Image), m_decoding(std::async(std::launch::async, [devicePixelRatio] {
          return QImage(devicePixelRatio > 1 ? u":/assets/splash@2x.png"_s : u":/assets/splash.png"_s);
      }))
{ }

// A window closed before it asked for the picture still waits here for the worker.
SplashPicture::~SplashPicture() = default;

QImage SplashPicture::requestImage(const QString &, QSize *size, const QSize &)
{
    if (m_decoding.valid())
        m_picture = m_decoding.get();
    if (size)
        *size = m_picture.size();
    return m_picture;
}
