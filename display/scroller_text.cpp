#include "display/scroller_text.h"

// Thirteen parts, each followed by its run of spaces; the runs let the text
// breathe on screen between the messages. Only characters the glyph table
// draws appear besides spaces (no comma, no hyphen, no cedilla).
const char scroller_text[] =
    "ZED KR404 C'est Merveilleux !\x99"
    " Pr\xE9"
    "sente :             "
    "Une nouvelle Pro Release ! : Gravulon !         "
    "Nous voyons ce que vous ne voyez pas !        "
    "Code & Gfx : Rotwang    "
    "Musique : Mandrel            "
    "Mode d'emploi : copiez ou t\xE9"
    "l\xE9"
    "chargez depuis votre navigateur une image faite au format ZED KR404 puis cliquez sur un des "
    "deux boutons Coller ou Fichier !!        "
    "Autre solution : faites une capture d'\xE9"
    "cran (Impr Ecran) du navigateur en veillant \xE0"
    " ce que l'image soit visible en entier et zoom\xE9"
    "e \xE0"
    " 100 %       "
    "Tous les fichiers extraits sont plac\xE9"
    "s dans le dossier o\xF9"
    " se trouve le programme lui m\xEA"
    "me !       "
    "Attention aux utilisateurs de l'antivirus Avast : d\xE9"
    "sactivez son bac \xE0"
    " sable (sandbox) sinon rien ne sera r\xE9"
    "ellement extrait du tout !      "
    "Certains fichiers sont chiffr\xE9"
    "s et demandent un mot de passe : tapez le avant de coller. Les majuscules comptent ! Un seul "
    "caract\xE8"
    "re faux et le fichier est corrompu sans que le programme puisse le savoir car les mots de "
    "passe ne sont pas stock\xE9"
    "s avec les donn\xE9"
    "es !                 "
    "ZED KR404 : C'est Merveilleux ! \x99"
    "        "
    "Si vous avez lu jusqu'ici vous m\xE9"
    "ritez bien un indice pour l'\xE9"
    "nigme du jour... Le voici enfin ! :          "
    "Cette zik ne s'appelle pas Hybrid Song";

// The unsized definition takes the literal's own length, so a text of the
// wrong length conflicts with the header's declaration instead of being padded.
static_assert(sizeof(scroller_text) == scroller_text_size, "1216 characters and the NUL");
