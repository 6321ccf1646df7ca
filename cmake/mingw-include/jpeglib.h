/* Seen by JUCE's JPEG loader in the Windows build only, ahead of libjpeg's own
   jpeglib.h. JUCE includes jpeglib.h inside its jpeglibNamespace and then uses
   jpeglibNamespace::boolean. libjpeg-turbo's Windows jconfig.h leaves out its
   "typedef unsigned char boolean" once rpcndr.h (read by windows.h) has declared
   the same type globally, so the namespace would lack the name. Declaring the
   same type here gives it back without touching the library. */
typedef unsigned char boolean;
#include_next <jpeglib.h>
