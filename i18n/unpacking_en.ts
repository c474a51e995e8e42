<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
    <context>
        <name>Bookmarks</name>
        <message>
            <source>Закладка %1: %2.</source>
            <translation>Bookmark %1: %2.</translation>
        </message>
        <message>
            <source>Закладки должны быть списком.</source>
            <translation>Bookmarks must be a list.</translation>
        </message>
        <message>
            <source>Закладок %1, а больше %2 не берётся.</source>
            <translation>There are %1 bookmarks; at most %2 are taken.</translation>
        </message>
        <message>
            <source>имя и заметка — строки не длиннее %1 байт</source>
            <translation>the name and the note are strings of at most %1 bytes</translation>
        </message>
        <message>
            <source>адрес не понят</source>
            <translation>the address is not understood</translation>
        </message>
        <message>
            <source>режим должен быть 1, 2, 3 или "raw"</source>
            <translation>the mode must be 1, 2, 3 or "raw"</translation>
        </message>
        <message>
            <source>число тайлов не понято</source>
            <translation>the tile count is not understood</translation>
        </message>
        <message>
            <source>тайлов в ряду — от %1 до %2</source>
            <translation>tiles a row are %1 to %2</translation>
        </message>
        <message>
            <source>порядок тайлов — rows, sprites8x16 или columns</source>
            <translation>the tile order is rows, sprites8x16 or columns</translation>
        </message>
        <message>
            <source>палитра не понята</source>
            <translation>the palette is not understood</translation>
        </message>
        <message>
            <source>Файл закладок — не JSON (строка %1, столбец %2).</source>
            <translation>The bookmarks file is not JSON (line %1, column %2).</translation>
        </message>
        <message>
            <source>Файл закладок сделан для другого рома.</source>
            <translation>The bookmarks file was made for another ROM.</translation>
        </message>
        <message>
            <source>режим %1</source>
            <translation>mode %1</translation>
        </message>
        <message>
            <source>сырые тайлы</source>
            <translation>raw tiles</translation>
        </message>
    </context>
    <context>
        <name>Budget</name>
        <message>
            <source>%1 из %2 байт, свободно %3</source>
            <translation>%1 of %2 bytes, %3 free</translation>
        </message>
        <message>
            <source>%1 из %2 байт, сверх места %3</source>
            <translation>%1 of %2 bytes, %3 over</translation>
        </message>
        <message>
            <source>За потоком %1 байт заполнителя до следующих данных</source>
            <translation>%1 bytes of padding follow the stream up to the next data</translation>
        </message>
        <message>
            <source>занять и заполнитель за потоком (%1 байт)</source>
            <translation>also take the padding after the stream (%1 bytes)</translation>
        </message>
        <message>
            <source>Тайл %1: около %2 байт потока</source>
            <translation>Tile %1: about %2 stream bytes</translation>
        </message>
    </context>
    <context>
        <name>CandidateSteps</name>
        <message>
            <source>Начало не может пройти последний тайл картинки.</source>
            <translation>The start cannot pass the picture's last tile.</translation>
        </message>
        <message>
            <source>Дальше правдоподобного начала нет.</source>
            <translation>There is no plausible start further on.</translation>
        </message>
        <message>
            <source>Раньше правдоподобного начала нет.</source>
            <translation>There is no plausible start before this one.</translation>
        </message>
        <message>
            <source>Там не читается ни одного тайла.</source>
            <translation>Not a single tile reads there.</translation>
        </message>
        <message>
            <source>Дальше поток не читается.</source>
            <translation>The stream does not read any further.</translation>
        </message>
        <message>
            <source>Короче картинка быть не может.</source>
            <translation>The picture cannot be any shorter.</translation>
        </message>
        <message>
            <source>Этого кандидата в списке уже нет.</source>
            <translation>This candidate is no longer in the list.</translation>
        </message>
        <message>
            <source>Дальше кандидатов этого режима нет.</source>
            <translation>There are no further candidates of this mode.</translation>
        </message>
        <message>
            <source>Поток не дочитывается до конца следующего кандидата: их не соединить.</source>
            <translation>The stream does not read as far as the next candidate's end: they cannot be joined.</translation>
        </message>
        <message>
            <source>После %1 поток графики режима %2 не начинается.</source>
            <translation>No stream of mode %2 graphics begins after %1.</translation>
        </message>
    </context>
    <context>
        <name>Candidates</name>
        <message>
            <source>%1  режим %2
%3, %4
уверенность %5</source>
            <translation>%1  mode %2
%3, %4
confidence %5</translation>
        </message>
        <message>
            <source>Поиск графики остановлен.</source>
            <translation>The search for graphics stopped.</translation>
        </message>
        <message>
            <source>Поиск графики остановлен: не хватило памяти.</source>
            <translation>The search for graphics stopped: not enough memory.</translation>
        </message>
        <message>
            <source>Поиск графики не удался.</source>
            <translation>The search for graphics failed.</translation>
        </message>
        <message>
            <source>Остановить поиск</source>
            <translation>Stop the search</translation>
        </message>
        <message>
            <source>Искать снова</source>
            <translation>Search again</translation>
        </message>
        <message>
            <source>Найдено картинок: %1</source>
            <translation>Pictures found: %1</translation>
        </message>
        <message>
            <source> (ещё кандидатов ниже порога уверенности: %1)</source>
            <translation> (candidates below the confidence threshold: %1 more)</translation>
        </message>
        <message>
            <source>Дальше найденной графики режима %1 нет.</source>
            <translation>No found graphics of mode %1 further on.</translation>
        </message>
        <message>
            <source>Раньше найденной графики режима %1 нет.</source>
            <translation>No found graphics of mode %1 before this.</translation>
        </message>
    </context>
    <context>
        <name>Cli</name>
        <message>
            <source>Язык должен быть ru или en.</source>
            <translation>The language must be ru or en.</translation>
        </message>
        <message>
            <source>Не задана команда.</source>
            <translation>No command given.</translation>
        </message>
        <message>
            <source>Неизвестная команда: %1</source>
            <translation>Unknown command: %1</translation>
        </message>
        <message>
            <source>Один проход распаковки: читает ром, распаковывает с АДРЕСА в режиме 1, 2 или 3 и печатает метку адреса, как её показывает окно (h00002B или h00002B-h0000C0 с выделением).</source>
            <translation>One decode pass: reads the ROM, decodes from ADDRESS in mode 1, 2 or 3 and prints the address label as the window shows it (h00002B, or h00002B-h0000C0 with a mark).</translation>
        </message>
        <message>
            <source>Файл рома (не больше 4 МиБ).</source>
            <translation>The ROM file (at most 4 MiB).</translation>
        </message>
        <message>
            <source>Режим распаковки: 1, 2 или 3.</source>
            <translation>Decode mode: 1, 2 or 3.</translation>
        </message>
        <message>
            <source>Адрес начала: десятичный, 0x… или в виде метки (h00002B).</source>
            <translation>Start address: decimal, 0x… or in the label's form (h00002B).</translation>
        </message>
        <message>
            <source>АДРЕС</source>
            <translation>ADDRESS</translation>
        </message>
        <message>
            <source>Выделить тайлы 0..N, как пункт меню окна; метка покажет конец их данных.</source>
            <translation>Mark tiles 0..N, as the window's menu item does; the label then shows where their data ends.</translation>
        </message>
        <message>
            <source>ФАЙЛ</source>
            <translation>FILE</translation>
        </message>
        <message>
            <source>Записать тайлы прохода картинкой PNG, с палитрами окна.</source>
            <translation>Write the pass's tiles as a PNG picture, in the window's palette.</translation>
        </message>
        <message>
            <source>Только первые N тайлов прохода в картинке (по умолчанию все).</source>
            <translation>Only the first N tiles of the pass in the picture (all by default).</translation>
        </message>
        <message>
            <source>Тайлов в строке картинки (по умолчанию 16).</source>
            <translation>Tiles in a row of the picture (16 by default).</translation>
        </message>
        <message>
            <source>Пикселей картинки на пиксель тайла (по умолчанию 2).</source>
            <translation>Picture pixels per tile pixel (2 by default).</translation>
        </message>
        <message>
            <source>Не задан режим (--mode).</source>
            <translation>No mode given (--mode).</translation>
        </message>
        <message>
            <source>Номер тайла должен быть от -1 до %1.</source>
            <translation>The tile number must be from -1 to %1.</translation>
        </message>
        <message>
            <source>Число столбцов должно быть от 1 до 1024.</source>
            <translation>The number of columns must be from 1 to 1024.</translation>
        </message>
        <message>
            <source>Число тайлов должно быть от 1 до %1.</source>
            <translation>The number of tiles must be from 1 to %1.</translation>
        </message>
        <message>
            <source>Байты (--output) и картинка (--png) должны быть разными файлами.</source>
            <translation>The bytes (--output) and the picture (--png) must be different files.</translation>
        </message>
        <message>
            <source>Ищет в роме сжатую графику, как scan, и пишет в ПАПКУ по картинке PNG на кандидата (hАДРЕС-mРЕЖИМ-ТАЙЛЫ.png, как decode --tiles ТАЙЛЫ --png), index.json со всеми полями scan --json и именем файла, и index.html — страницу, что показывает все картинки и сортирует их по адресу и по уверенности без сети. Пока терминал смотрит, на stderr идёт полоса хода.</source>
            <translation>Finds compressed graphics in the ROM, as scan does, and writes into FOLDER one PNG picture per candidate (hADDRESS-mMODE-TILES.png, as decode --tiles TILES --png), index.json with every field of scan --json and the file name, and index.html, a page that shows all pictures and sorts them by address and by confidence without a network. While a terminal watches, a progress bar runs on stderr.</translation>
        </message>
        <message>
            <source>Папка для картинок; её не должно быть или она пуста.</source>
            <translation>The folder for the pictures; it must not exist or be empty.</translation>
        </message>
        <message>
            <source>ПАПКА</source>
            <translation>FOLDER</translation>
        </message>
        <message>
            <source>Искать в режиме N (1, 2 или 3); можно повторить. По умолчанию все три.</source>
            <translation>Search in mode N (1, 2 or 3); may be repeated. All three by default.</translation>
        </message>
        <message>
            <source>Только кандидаты с уверенностью не ниже C (от 0 до 1; по умолчанию 0.5 — те, за кого сканер ручается).</source>
            <translation>Only candidates with a confidence of at least C (0 to 1; 0.5 by default: those the scanner stands by).</translation>
        </message>
        <message>
            <source>Писать и в непустую папку (файлы с теми же именами заменяются).</source>
            <translation>Write into a folder that is not empty too (files of the same names are replaced).</translation>
        </message>
        <message>
            <source>Не задана папка (--output).</source>
            <translation>No folder given (--output).</translation>
        </message>
        <message>
            <source>%1 · режим %2 · %3 · %4 · уверенность %5</source>
            <translation>%1 · mode %2 · %3 · %4 · confidence %5</translation>
        </message>
        <message>
            <source>Графика %1</source>
            <translation>Graphics of %1</translation>
        </message>
        <message numerus="yes">
            <source>%n картинок</source>
            <translation>
                <numerusform>%n picture</numerusform>
                <numerusform>%n pictures</numerusform>
            </translation>
        </message>
        <message>
            <source>Порядок</source>
            <translation>Order</translation>
        </message>
        <message>
            <source>по адресу</source>
            <translation>by address</translation>
        </message>
        <message>
            <source>по уверенности</source>
            <translation>by confidence</translation>
        </message>
        <message>
            <source>Папка %1 не пуста; писать в неё разрешает --force</source>
            <translation>The folder %1 is not empty; --force allows writing into it</translation>
        </message>
        <message numerus="yes">
            <source>%n картинок в %1
</source>
            <translation>
                <numerusform>%n picture in %1
</numerusform>
                <numerusform>%n pictures in %1
</numerusform>
            </translation>
        </message>
        <message>
            <source>Превращает картинку тайлов в байты тайлов по порядку чтения: целые тайлы, любое число столбцов, S × S пикселей на пиксель тайла, не больше четырёх цветов. Картинка — PNG с палитрой, серая или RGB(A), 1–16 бит на канал. Четыре оттенка обычной палитры значат своё (чёрный 0, серый 1, светло-серый 2, белый 3); другие цвета идут по яркости, тёмные первыми, или по --palette. Прозрачны могут быть только целые клетки после последнего тайла.</source>
            <translation>Turns a picture of tiles into tile bytes in reading order: whole tiles, any number of columns, S × S pixels per tile pixel, at most four colours. The picture is a PNG, paletted, grey or RGB(A), 1–16 bits per channel. The four shades of the usual palette mean their own values (black 0, grey 1, light grey 2, white 3); other colours go by brightness, darkest first, or by --palette. Only whole cells after the last tile may be transparent.</translation>
        </message>
        <message>
            <source>КАРТИНКА</source>
            <translation>PICTURE</translation>
        </message>
        <message>
            <source>Файл PNG, например записанный decode --png.</source>
            <translation>A PNG file, for example one written by decode --png.</translation>
        </message>
        <message>
            <source>Файл для байтов тайлов.</source>
            <translation>The file for the tile bytes.</translation>
        </message>
        <message>
            <source>Цвета значений 0, 1, 2 и 3 по порядку: #RRGGBB,#RRGGBB,#RRGGBB,#RRGGBB. Без него наши четыре серых значат то, что значат, а любые другие не больше четырёх цветов идут по яркости, тёмные первыми.</source>
            <translation>The colours of values 0, 1, 2 and 3 in order: #RRGGBB,#RRGGBB,#RRGGBB,#RRGGBB. Without it our four greys mean what they mean, and any other colours, at most four, go by brightness, darkest first.</translation>
        </message>
        <message>
            <source>ЦВЕТА</source>
            <translation>COLOURS</translation>
        </message>
        <message>
            <source>Нужна ровно одна картинка.</source>
            <translation>Exactly one picture is needed.</translation>
        </message>
        <message>
            <source>Палитра — это четыре цвета #RRGGBB через запятую.</source>
            <translation>A palette is four colours #RRGGBB separated by commas.</translation>
        </message>
        <message>
            <source>%1, %2
</source>
            <translation>%1, %2
</translation>
        </message>
        <message>
            <source>Файл рома (не больше 4 МиБ); он не меняется.</source>
            <translation>The ROM file (at most 4 MiB); it is not changed.</translation>
        </message>
        <message>
            <source>Режим: 1, 2 или 3.</source>
            <translation>Mode: 1, 2 or 3.</translation>
        </message>
        <message>
            <source>Адрес старых сжатых данных: десятичный, 0x… или h00002B.</source>
            <translation>Address of the old compressed data: decimal, 0x… or h00002B.</translation>
        </message>
        <message>
            <source>Байты тайлов, целыми тайлами по 16 байт.</source>
            <translation>Tile bytes, in whole tiles of 16 bytes.</translation>
        </message>
        <message>
            <source>Сколько тайлов в старой картинке (не меньше, чем в новой).</source>
            <translation>How many tiles the old picture has (no fewer than the new one).</translation>
        </message>
        <message>
            <source>Файл нового рома; не тот же, что ROM.</source>
            <translation>The new ROM's file; not the same as ROM.</translation>
        </message>
        <message>
            <source>НОВЫЙ_РОМ</source>
            <translation>NEW_ROM</translation>
        </message>
        <message>
            <source>Записать патч от рома к новому рому: BPS для файла .bps, IPS для .ips (вместо нового рома или рядом с ним, если задан и --output).</source>
            <translation>Write a patch from the ROM to the new ROM: BPS for a .bps file, IPS for .ips (instead of the new ROM, or beside it when --output is given too).</translation>
        </message>
        <message>
            <source>ПАТЧ</source>
            <translation>PATCH</translation>
        </message>
        <message>
            <source>Не задан файл тайлов (--tiles).</source>
            <translation>No tiles file given (--tiles).</translation>
        </message>
        <message>
            <source>Не задан ни файл нового рома (--output), ни патч (--patch).</source>
            <translation>Neither a new ROM file (--output) nor a patch (--patch) given.</translation>
        </message>
        <message>
            <source>Формат патча задаёт расширение файла: .bps или .ips.</source>
            <translation>The file's extension sets the patch format: .bps or .ips.</translation>
        </message>
        <message>
            <source>Число тайлов старой картинки должно быть 1 или больше.</source>
            <translation>The number of tiles of the old picture must be 1 or more.</translation>
        </message>
        <message>
            <source>Новый ром и патч должны быть разными файлами.</source>
            <translation>The new ROM and the patch must be different files.</translation>
        </message>
        <message>
            <source>Выходной файл должен быть другим файлом, не %1.</source>
            <translation>The output file must be another file, not %1.</translation>
        </message>
        <message>
            <source>Показать эту справку.</source>
            <translation>Show this help.</translation>
        </message>
        <message>
            <source>Параметр --%1 задан больше одного раза.</source>
            <translation>The option --%1 is given more than once.</translation>
        </message>
        <message>
            <source>Режим должен быть 1, 2 или 3.</source>
            <translation>The mode must be 1, 2 or 3.</translation>
        </message>
        <message>
            <source>Уверенность должна быть числом от 0 до 1.</source>
            <translation>The confidence must be a number from 0 to 1.</translation>
        </message>
        <message>
            <source>Нужен ровно один файл рома.</source>
            <translation>Exactly one ROM file is needed.</translation>
        </message>
        <message>
            <source>Не задан выходной файл (--output).</source>
            <translation>No output file given (--output).</translation>
        </message>
        <message>
            <source>Не задан адрес (--address).</source>
            <translation>No address given (--address).</translation>
        </message>
        <message>
            <source>Масштаб должен быть от 1 до 16.</source>
            <translation>The scale must be from 1 to 16.</translation>
        </message>
        <message>
            <source>Сжимает ВХОД в поток режима 1, 2 или 3, который распаковывается обратно в ВХОД с первого байта потока. Печатает размеры входа и потока.</source>
            <translation>Compresses INPUT into a stream of mode 1, 2 or 3 that decodes back into INPUT from the stream's first byte. Prints the sizes of the input and the stream.</translation>
        </message>
        <message>
            <source>ВХОД</source>
            <translation>INPUT</translation>
        </message>
        <message>
            <source>Байты тайлов: до 16384 байт в режимах 1 и 2, число байт, кратное 16 и не больше 16000, в режиме 3.</source>
            <translation>Tile bytes: up to 16384 bytes in modes 1 and 2, a multiple of 16 bytes up to 16000 in mode 3.</translation>
        </message>
        <message>
            <source>Файл для сжатого потока.</source>
            <translation>The file for the compressed stream.</translation>
        </message>
        <message>
            <source>Нужен ровно один входной файл.</source>
            <translation>Exactly one input file is needed.</translation>
        </message>
        <message>
            <source>вход %1, поток %2
</source>
            <translation>input %1, stream %2
</translation>
        </message>
        <message>
            <source>Накладывает патч BPS или IPS (формат узнаётся по заголовку) на ром и пишет новый ром. Патч BPS проверяется целиком: его контрольная сумма, то, что он сделан для этого рома, и контрольная сумма результата; при любой ошибке ничего не пишется.</source>
            <translation>Applies a BPS or IPS patch (the format is told by its header) to the ROM and writes a new ROM. A BPS patch is checked whole: its checksum, that it was made for this ROM, and the checksum of the result; on any error nothing is written.</translation>
        </message>
        <message>
            <source>Исходный ром (не больше 4 МиБ); он не меняется.</source>
            <translation>The source ROM (at most 4 MiB); it is not changed.</translation>
        </message>
        <message>
            <source>Файл патча .bps или .ips.</source>
            <translation>The patch file, .bps or .ips.</translation>
        </message>
        <message>
            <source>Файл нового рома.</source>
            <translation>The new ROM's file.</translation>
        </message>
        <message>
            <source>Нужны ром и патч.</source>
            <translation>A ROM and a patch are needed.</translation>
        </message>
        <message>
            <source>Не задан файл нового рома (--output).</source>
            <translation>No new ROM file given (--output).</translation>
        </message>
        <message>
            <source>новый ром %1
</source>
            <translation>new ROM %1
</translation>
        </message>
        <message>
            <source>Ищет в роме начала сжатой графики: пробует каждый адрес в каждом заданном режиме и печатает кандидатов, лучших первыми, по строке на каждого: адрес (как на метке), режим, тайлы графики, длину их сжатых данных (до последнего нужного байта, как считает insert) и уверенность: долю настоящей графики среди кандидатов с такой же уверенностью (от 0 до 1; от 0,5 и выше сканер за кандидата ручается). Пока терминал смотрит, на stderr идёт полоса хода.</source>
            <translation>Finds the starts of compressed graphics in the ROM: tries every address in every mode asked for and prints the candidates, best first, a line each: the address (as on the label), the mode, the graphic's tiles, the length of their compressed data (up to the last byte needed, as insert counts it) and the confidence: the share of real graphics among candidates with the same confidence (0 to 1; from 0.5 up the scanner stands by the candidate). While a terminal watches, a progress bar runs on stderr.</translation>
        </message>
        <message>
            <source>Сколько лучших кандидатов печатать (по умолчанию 100; 0 — всех).</source>
            <translation>How many of the best candidates to print (100 by default; 0: all).</translation>
        </message>
        <message>
            <source>Только кандидаты с уверенностью не ниже C (от 0 до 1; по умолчанию 0).</source>
            <translation>Only candidates with a confidence of at least C (0 to 1; 0 by default).</translation>
        </message>
        <message>
            <source>Печатать то же в виде JSON.</source>
            <translation>Print the same as JSON.</translation>
        </message>
        <message>
            <source>Число кандидатов должно быть 0 или больше.</source>
            <translation>The number of candidates must be 0 or more.</translation>
        </message>
        <message>
            <source>%1  режим %2  тайлов %3  длина %4  уверенность %5
</source>
            <translation>%1  mode %2  tiles %3  length %4  confidence %5
</translation>
        </message>
        <message>
            <source>Писать, даже если изменятся тайлы после старой картинки, которые сканер читает по адресу (без него такая вставка отказывается и называет эти тайлы).</source>
            <translation>Write even if tiles after the old picture that the scanner reads at the address change (without it such an insert is refused and names those tiles).</translation>
        </message>
        <message>
            <source>Писать, даже если новый поток ляжет на заголовок картриджа (h000100-h00014F).</source>
            <translation>Write even if the new stream covers the cartridge header (h000100-h00014F).</translation>
        </message>
        <message>
            <source>Сжимает байты тайлов из ФАЙЛА и пишет копию рома, где новый поток стоит по АДРЕСУ на месте старых сжатых данных. Старые данные — это данные старой картинки: они кончаются последним байтом потока, который проход прочёл, когда записал последний байт её тайлов. Тайлов в старой картинке столько, сколько задаёт --old-tiles, а без него — столько же, сколько в новой; тогда новых тайлов не может быть больше, чем сканер находит по адресу. Тайлы старой картинки после новых переходят в новый поток как были. Если новый поток длиннее старых данных, ничего не пишется. Сам ром не меняется; новый ром после записи распаковывается и сверяется с тайлами. Печатает старый и новый размер, где кончаются старые данные и сколько байт осталось свободно.</source>
            <translation>Compresses the tile bytes of FILE and writes a copy of the ROM where the new stream stands at ADDRESS in place of the old compressed data. The old data is that of the old picture: it ends with the last stream byte the pass read when it wrote the last byte of its tiles. The old picture has as many tiles as --old-tiles says, and without it as many as the new one; then the new picture may not have more tiles than the scanner finds at the address. The old picture's tiles after the new ones go into the new stream as they were. If the new stream is longer than the old data, nothing is written. The ROM itself is not changed; the new ROM is decoded after writing and checked against the tiles. Prints the old and new size, where the old data ends and how many bytes are left free.</translation>
        </message>
        <message>
            <source>Записать распакованные байты: весь проход (16384 байт в режимах 1 и 2, 16000 в режиме 3), а с --mark-tile N — первые (N + 1) × 16 байт, как сохранение в окне.</source>
            <translation>Write the decoded bytes: the whole pass (16384 bytes in modes 1 and 2, 16000 in mode 3), or with --mark-tile N the first (N + 1) × 16 bytes, as the window saves them.</translation>
        </message>
        <message>
            <source>Применяет правки проекта перевода к чистому рому по порядку и пишет новый ром, патч или оба. Ром должен быть тем, для которого сделан проект (размер и CRC-32). Каждая правка сжимает свои тайлы и встаёт на место старых данных, как это делает insert, и должна там поместиться; правки, чьи данные делят байты, отказываются. Общая контрольная сумма заголовка пересчитывается. При любой ошибке ничего не пишется.</source>
            <translation>Applies the edits of a translation project to the clean ROM in order and writes a new ROM, a patch or both. The ROM must be the one the project was made for (size and CRC-32). Each edit compresses its tiles and takes the place of the old data, as insert does, and must fit there; edits whose data share bytes are refused. The header's global checksum is recomputed. On any error nothing is written.</translation>
        </message>
        <message>
            <source>ПРОЕКТ</source>
            <translation>PROJECT</translation>
        </message>
        <message>
            <source>Файл проекта (JSON); пути в нём — от его папки.</source>
            <translation>The project file (JSON); paths in it are relative to its folder.</translation>
        </message>
        <message>
            <source>Чистый ром; он не меняется.</source>
            <translation>The clean ROM; it is not changed.</translation>
        </message>
        <message>
            <source>Записать патч от рома к новому рому: BPS для файла .bps, IPS для .ips.</source>
            <translation>Write a patch from the ROM to the new ROM: BPS for a .bps file, IPS for .ips.</translation>
        </message>
        <message>
            <source>Нужны файл проекта и ром.</source>
            <translation>A project file and a ROM are needed.</translation>
        </message>
        <message>
            <source>правка %1: %2
</source>
            <translation>edit %1: %2
</translation>
        </message>
        <message>
            <source>Распаковка графики из рома Tarvassa без окна.

Команды:
  decode   один проход распаковки с адреса; печатает метку адреса, как её
           показывает окно, и по желанию пишет байты или картинку тайлов
  pack     сжимает байты тайлов в поток режима 1, 2 или 3 (кратчайший,
           какой допускает формат)
  import   превращает картинку PNG тайлов (как её пишет decode --png) обратно
           в байты тайлов
  insert   сжимает байты тайлов и кладёт поток в копию рома на место старых
           сжатых данных, если он там помещается
  scan     ищет в роме начала сжатой графики во всех режимах, лучшие первыми
  extract  пишет всю найденную графику картинками в папку со страницей для браузера
  patch    накладывает на ром патч BPS или IPS
  build    применяет к чистому рому все правки проекта перевода и пишет новый
           ром или патч

Язык текстов задаёт --lang ru или --lang en при любой команде; без него — язык
системы (LC_ALL, LC_MESSAGES, LANG), а если он ни русский, ни английский, — русский.

Справка по команде: unpacking-cli КОМАНДА --help</source>
            <translation>Unpacks graphics from the Tarvassa ROM without a window.

Commands:
  decode   one decode pass from an address; prints the address label as the
           window shows it, and writes the tile bytes or a picture if asked
  pack     compresses tile bytes into a stream of mode 1, 2 or 3 (the shortest
           the format allows)
  import   turns a PNG picture of tiles (as decode --png writes it) back into
           tile bytes
  insert   compresses tile bytes and puts the stream into a copy of the ROM in
           place of the old compressed data, if it fits there
  scan     finds the starts of compressed graphics in the ROM in all modes, best first
  extract  writes all graphics found as pictures into a folder, with a page for a browser
  patch    applies a BPS or IPS patch to a ROM
  build    applies every edit of a translation project to the clean ROM and writes
           a new ROM or a patch

--lang ru or --lang en with any command sets the language of the texts; without it
the system's (LC_ALL, LC_MESSAGES, LANG), and Russian if that is neither.

Help on a command: unpacking-cli COMMAND --help</translation>
        </message>
        <message>
            <source>Порядок тайлов в картинке: rows (строками, по умолчанию), sprites8x16 (спрайты 8×16: второй тайл каждой пары под первым) или columns (столбцами).</source>
            <translation>The order of the tiles in the picture: rows (row by row, the default), sprites8x16 (8×16 sprites: the second tile of each pair below the first) or columns (column by column).</translation>
        </message>
        <message>
            <source>ПОРЯДОК</source>
            <translation>ORDER</translation>
        </message>
        <message>
            <source>Порядок тайлов в картинке, как его задаёт decode --order: rows (по умолчанию), sprites8x16 или columns; тайлов в строке столько, сколько их по ширине картинки.</source>
            <translation>The order of the tiles in the picture, as decode --order sets it: rows (the default), sprites8x16 or columns; as many tiles a row as the picture's width holds.</translation>
        </message>
        <message>
            <source>Порядок тайлов должен быть rows, sprites8x16 или columns.</source>
            <translation>The tile order must be rows, sprites8x16 or columns.</translation>
        </message>
        <message>
            <source>Цвета значений 0–3 для картинки: #RRGGBB,#RRGGBB,#RRGGBB,#RRGGBB или четыре значения BGR555, как их хранит консоль (7FFF,56B5,294A,0000). Картинка тогда с палитрой, и import читает её индексы.</source>
            <translation>The colours of the values 0–3 in the picture: #RRGGBB,#RRGGBB,#RRGGBB,#RRGGBB or four BGR555 values as the console stores them (7FFF,56B5,294A,0000). The picture then has a palette, and import reads its indices.</translation>
        </message>
        <message>
            <source>Взять четыре цвета BGR555 (8 байт) из рома по этому адресу.</source>
            <translation>Take the four BGR555 colours (8 bytes) from the ROM at this address.</translation>
        </message>
        <message>
            <source>Без распаковки: байты рома с АДРЕСА как тайлы (16384 байт или до конца рома).</source>
            <translation>No decoding: the ROM's bytes from ADDRESS as tiles (16384 bytes, or up to the ROM's end).</translation>
        </message>
        <message>
            <source>Палитру задаёт одно из --palette и --palette-at.</source>
            <translation>One of --palette and --palette-at gives the palette.</translation>
        </message>
        <message>
            <source>Палитра — это четыре цвета #RRGGBB или четыре значения BGR555 (до 7FFF) через запятую.</source>
            <translation>A palette is four colours #RRGGBB or four BGR555 values (up to 7FFF), separated by commas.</translation>
        </message>
        <message>
            <source>С --raw тайлы не выделяются: у байтов рома нет конца данных.</source>
            <translation>With --raw no tiles are marked: the ROM's bytes have no end of data.</translation>
        </message>
        <message>
            <source>Использование: unpacking-cli decode ROM --mode {1|2|3} --address АДРЕС [--mark-tile N | --raw] [--output ФАЙЛ] [--png ФАЙЛ [--tiles N] [--columns C] [--order ПОРЯДОК] [--scale S] [--palette ЦВЕТА | --palette-at АДРЕС]]
               unpacking-cli pack --mode {1|2|3} ВХОД --output ФАЙЛ
               unpacking-cli import КАРТИНКА --output ФАЙЛ [--scale S] [--palette ЦВЕТА] [--order ПОРЯДОК]
               unpacking-cli insert ROM --mode {1|2|3} --address АДРЕС --tiles ФАЙЛ [--old-tiles N] [--allow-tile-changes] [--allow-header] {--output НОВЫЙ_РОМ | --patch ПАТЧ.bps|.ips}…
               unpacking-cli patch ROM ПАТЧ --output НОВЫЙ_РОМ
               unpacking-cli build ПРОЕКТ ROM {--output НОВЫЙ_РОМ | --patch ПАТЧ.bps|.ips}…
               unpacking-cli scan ROM [--mode N]… [--top K] [--min-confidence C] [--json]
               unpacking-cli extract ROM --output ПАПКА [--mode N]… [--min-confidence C] [--force] [--columns C] [--order ПОРЯДОК] [--palette ЦВЕТА | --palette-at АДРЕС]</source>
            <translation>Usage: unpacking-cli decode ROM --mode {1|2|3} --address ADDRESS [--mark-tile N | --raw] [--output FILE] [--png FILE [--tiles N] [--columns C] [--order ORDER] [--scale S] [--palette COLOURS | --palette-at ADDRESS]]
       unpacking-cli pack --mode {1|2|3} INPUT --output FILE
       unpacking-cli import PICTURE --output FILE [--scale S] [--palette COLOURS] [--order ORDER]
       unpacking-cli insert ROM --mode {1|2|3} --address ADDRESS --tiles FILE [--old-tiles N] [--allow-tile-changes] [--allow-header] {--output NEW_ROM | --patch PATCH.bps|.ips}…
       unpacking-cli patch ROM PATCH --output NEW_ROM
       unpacking-cli build PROJECT ROM {--output NEW_ROM | --patch PATCH.bps|.ips}…
       unpacking-cli scan ROM [--mode N]… [--top K] [--min-confidence C] [--json]
       unpacking-cli extract ROM --output FOLDER [--mode N]… [--min-confidence C] [--force] [--columns C] [--order ORDER] [--palette COLOURS | --palette-at ADDRESS]</translation>
        </message>
    </context>
    <context>
        <name>Editor</name>
        <message>
            <source>Картинка %1, режим %2, %3</source>
            <translation>Picture %1, mode %2, %3</translation>
        </message>
        <message>
            <source>Выделено %1, а сканер читает по этому адресу %2: данные остальных идут за данными выделенных и изменились бы при вставке. Править всю картинку, %3?</source>
            <translation>%1 are marked, but the scanner reads %2 at this address: the data of the rest follows that of the marked ones and would change when it is put back. Edit the whole picture, %3?</translation>
        </message>
        <message>
            <source>Картинка изменена и не вставлена в ром. Закрыть её без изменений?</source>
            <translation>The picture was changed and not put back into the ROM. Close it without the changes?</translation>
        </message>
        <message>
            <source>Картинка %1 вставлена. Правок: %2; ром и патч сохраняются в окне правок.</source>
            <translation>Picture %1 put back. Edits: %2; the ROM and the patch are saved in the edits window.</translation>
        </message>
    </context>
    <context>
        <name>Edits</name>
        <message>
            <source>Правка %1 (%2, режим %3)</source>
            <translation>Edit %1 (%2, mode %3)</translation>
        </message>
        <message>
            <source>Правка %1</source>
            <translation>Edit %1</translation>
        </message>
        <message>
            <source>%1 ложится на те же байты, что и правка %2: %3-%4 и %5-%6. Каждый поток должен стоять на своём месте.</source>
            <translation>%1 lies on the same bytes as edit %2: %3-%4 and %5-%6. Each stream needs a place of its own.</translation>
        </message>
        <message>
            <source>%1, режим %2, %3: %4 → %5 байт</source>
            <translation>%1, mode %2, %3: %4 → %5 bytes</translation>
        </message>
        <message>
            <source>Правок, которые не сохранены: %1. Закрыть ром без них?</source>
            <translation>Edits not saved: %1. Close the ROM without them?</translation>
        </message>
    </context>
    <context>
        <name>Messages</name>
        <message>
            <source>Файл больше 4 МиБ (%1 байт) и не помещается в область рома</source>
            <translation>The file is larger than 4 MiB (%1 bytes) and does not fit the ROM area</translation>
        </message>
        <message>
            <source>Файл больше %1 байт</source>
            <translation>The file is larger than %1 bytes</translation>
        </message>
        <message>
            <source>Картинка больше %1 МиБ</source>
            <translation>The picture is larger than %1 MiB</translation>
        </message>
        <message>
            <source>Это не обычный файл (устройство, канал или сокет), а читаются только обычные</source>
            <translation>This is not a regular file (a device, pipe or socket); only regular files are read</translation>
        </message>
        <message>
            <source>Ссылка ведёт на то, чего нет</source>
            <translation>The link points to nothing</translation>
        </message>
        <message>
            <source>Сжимать нечего: вход пуст</source>
            <translation>Nothing to compress: the input is empty</translation>
        </message>
        <message>
            <source>В режимах 1 и 2 сжимается не больше %1 байт, а дано %2</source>
            <translation>Modes 1 and 2 compress at most %1 bytes, and %2 were given</translation>
        </message>
        <message>
            <source>В режиме 3 сжимается число байт, кратное 16 и не больше %1, а дано %2</source>
            <translation>Mode 3 compresses a multiple of 16 bytes up to %1, and %2 were given</translation>
        </message>
        <message>
            <source>Тайлов в новой картинке: %1, больше, чем в старой (%2): она затёрла бы данные за старой</source>
            <translation>The new picture has %1 tiles, more than the old one (%2): it would overwrite the data after the old one</translation>
        </message>
        <message>
            <source>В старой картинке не может быть больше %1 тайлов</source>
            <translation>The old picture cannot have more than %1 tiles</translation>
        </message>
        <message>
            <source>Новый поток (%1) не помещается на место старого (%2)</source>
            <translation>The new stream (%1) does not fit in place of the old one (%2)</translation>
        </message>
        <message>
            <source>Новый ром не распаковывается обратно в те же тайлы</source>
            <translation>The new ROM does not decode back into the same tiles</translation>
        </message>
        <message>
            <source>Тайлов в новой картинке: %1, а сканер находит по адресу %2 в режиме %3 только %4; размер старой картинки задаёт --old-tiles N</source>
            <translation>The new picture has %1 tiles, and the scanner finds only %4 at address %2 in mode %3; --old-tiles N sets the size of the old picture</translation>
        </message>
        <message>
            <source>Патч не даёт обратно новый ром</source>
            <translation>The patch does not give back the new ROM</translation>
        </message>
        <message>
            <source>Это не патч BPS и не патч IPS</source>
            <translation>This is neither a BPS nor an IPS patch</translation>
        </message>
        <message>
            <source>Патч обрезан</source>
            <translation>The patch is cut short</translation>
        </message>
        <message>
            <source>Патч повреждён: контрольная сумма или действие не сходится</source>
            <translation>The patch is damaged: a checksum or an action does not match</translation>
        </message>
        <message>
            <source>Патч сделан для другого рома (размером %1 байт или с другой контрольной суммой)</source>
            <translation>The patch was made for another ROM (of %1 bytes, or with another checksum)</translation>
        </message>
        <message>
            <source>Патч IPS не может описать это изменение (размер или смещение %1)</source>
            <translation>An IPS patch cannot describe this change (size or offset %1)</translation>
        </message>
        <message>
            <source>Файл не прочитан как картинка PNG</source>
            <translation>The file could not be read as a PNG picture</translation>
        </message>
        <message>
            <source>Масштаб должен быть не меньше 1</source>
            <translation>The scale must be at least 1</translation>
        </message>
        <message>
            <source>Картинка не из целых тайлов: %1 × %2 пикселей, а тайл при масштабе %3 — %4 × %4</source>
            <translation>The picture is not made of whole tiles: %1 × %2 pixels, and a tile at scale %3 is %4 × %4</translation>
        </message>
        <message>
            <source>Пиксель %1 прозрачен</source>
            <translation>Pixel %1 is transparent</translation>
        </message>
        <message>
            <source>Цвета %1 пикселя %2 нет в палитре</source>
            <translation>The colour %1 of pixel %2 is not in the palette</translation>
        </message>
        <message>
            <source>В картинке больше четырёх цветов: пиксель %1 — пятый цвет; цвета: %2</source>
            <translation>The picture has more than four colours: pixel %1 is a fifth colour; colours: %2</translation>
        </message>
        <message>
            <source>Пиксель %1 отличается от своего блока %2 × %2</source>
            <translation>Pixel %1 differs from its %2 × %2 block</translation>
        </message>
        <message>
            <source>В картинке нет ни одного тайла</source>
            <translation>The picture has no tiles</translation>
        </message>
        <message>
            <source>Адрес не понят: %1</source>
            <translation>Address not understood: %1</translation>
        </message>
        <message>
            <source>Адрес %1 вне рома (последний адрес %2)</source>
            <translation>Address %1 is outside the ROM (the last address is %2)</translation>
        </message>
        <message>
            <source>Сначала выделите тайлы старой картинки: новая встаёт на место их сжатых данных.</source>
            <translation>First mark the tiles of the old picture: the new one takes the place of their compressed data.</translation>
        </message>
        <message>
            <source>старые данные %1 (%2-%3), новый поток %4, свободно %5</source>
            <translation>old data %1 (%2-%3), new stream %4, free %5</translation>
        </message>
        <message>
            <source>общая контрольная сумма заголовка пересчитана</source>
            <translation>the header's global checksum was recomputed</translation>
        </message>
        <message>
            <source>заголовка с верной контрольной суммой нет: общая контрольная сумма не менялась</source>
            <translation>no header with a valid checksum: the global checksum was not changed</translation>
        </message>
        <message>
            <source>патч %1: %2</source>
            <translation>%1 patch: %2</translation>
        </message>
        <message numerus="yes">
            <source>Файл тайлов должен состоять из целых тайлов по 16 байт, а в нём %n байт</source>
            <translation>
                <numerusform>A tiles file must hold whole tiles of 16 bytes, and this one has %n byte</numerusform>
                <numerusform>A tiles file must hold whole tiles of 16 bytes, and this one has %n bytes</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n байт</source>
            <translation>
                <numerusform>%n byte</numerusform>
                <numerusform>%n bytes</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n тайлов</source>
            <translation>
                <numerusform>%n tile</numerusform>
                <numerusform>%n tiles</numerusform>
            </translation>
        </message>
        <message>
            <source>Сканер читает по этому адресу %1, и тайлы %2–%3 после старой картинки изменились бы: их данные идут за её данными</source>
            <translation>The scanner reads %1 at this address, and tiles %2–%3 after the old picture would change: their data follows its data</translation>
        </message>
        <message>
            <source>Новый поток (%1-%2) лёг бы на заголовок картриджа (%3-%4)</source>
            <translation>The new stream (%1-%2) would cover the cartridge header (%3-%4)</translation>
        </message>
        <message>
            <source>Ром после патча (%1) больше самого большого рома Game Boy Color (%2)</source>
            <translation>The patched ROM (%1) is larger than the largest Game Boy Color ROM (%2)</translation>
        </message>
        <message>
            <source>новый поток изменил заголовок картриджа: контрольные суммы не пересчитывались</source>
            <translation>the new stream changed the cartridge header: the checksums were not recomputed</translation>
        </message>
        <message>
            <source>Тайлы %1–%2 после картинки, которые сканер читает по этому адресу, изменятся</source>
            <translation>Tiles %1–%2 after the picture, which the scanner reads at this address, will change</translation>
        </message>
        <message>
            <source>Картинка %1 × %2 пикселей больше самой большой, что берётся: 1024 тайла при масштабе %3</source>
            <translation>The picture of %1 × %2 pixels is larger than the largest one taken: 1024 tiles at scale %3</translation>
        </message>
        <message>
            <source>Анимированная картинка PNG, чья картинка по умолчанию не кадр анимации, не берётся: программы показывают её по-разному</source>
            <translation>An animated PNG whose default image is not a frame of its animation is not taken: programs show it differently</translation>
        </message>
        <message>
            <source>Пиксель %1 указывает за конец палитры картинки</source>
            <translation>Pixel %1 points past the end of the picture's palette</translation>
        </message>
        <message>
            <source>Новый ром должен быть другим файлом, не %1.</source>
            <translation>The new ROM must be another file, not %1.</translation>
        </message>
        <message>
            <source>Новый ром записан в «%1». Открыть его?</source>
            <translation>The new ROM was written to “%1”. Open it?</translation>
        </message>
        <message>
            <source>%1. Записать новый ром?</source>
            <translation>%1. Write the new ROM?</translation>
        </message>
        <message>
            <source>За старыми данными нет %1 заполнителя (одного и того же байта), чтобы занять их</source>
            <translation>There are not %1 of padding (one and the same byte) after the old data to take</translation>
        </message>
        <message>
            <source>Сейчас показаны сырые тайлы: чтобы вставить картинку, выберите режим сжатия.</source>
            <translation>Raw tiles are shown: to put a picture back, choose a compression mode.</translation>
        </message>
        <message>
            <source>Палитра не понята: «%1». Нужны четыре цвета #RRGGBB или четыре числа BGR555 через запятую, например 7FFF,56B5,294A,0000.</source>
            <translation>The palette is not understood: "%1". Give four colours #RRGGBB or four BGR555 values separated by commas, such as 7FFF,56B5,294A,0000.</translation>
        </message>
        <message>
            <source>По адресу %1 нет палитры: до конца рома меньше %2 байт.</source>
            <translation>There is no palette at %1: fewer than %2 bytes are left before the ROM's end.</translation>
        </message>
    </context>
    <context>
        <name>Page</name>
        <message>
            <source>Картинки с 16 битами на канал страница не читает: браузер даёт их по 8 бит, и близкие оттенки слились бы в один. Сохраните картинку с 8 битами на канал.</source>
            <translation>The page does not read pictures with 16 bits per channel: the browser gives them as 8 bits, and close shades would merge into one. Save the picture with 8 bits per channel.</translation>
        </message>
        <message>
            <source>Tarvassa UnPacking</source>
            <translation>Tarvassa UnPacking</translation>
        </message>
        <message>
            <source>Язык</source>
            <translation>Language</translation>
        </message>
        <message>
            <source>Адрес</source>
            <translation>Address</translation>
        </message>
        <message>
            <source>Масштаб</source>
            <translation>Scale</translation>
        </message>
        <message>
            <source>Снять выделение</source>
            <translation>Clear the mark</translation>
        </message>
        <message>
            <source>Сохранить в файл</source>
            <translation>Save to file</translation>
        </message>
        <message>
            <source>Сохранить картинку…</source>
            <translation>Save picture…</translation>
        </message>
        <message>
            <source>Вставить картинку…</source>
            <translation>Insert picture…</translation>
        </message>
        <message>
            <source>Патч</source>
            <translation>Patch</translation>
        </message>
        <message>
            <source>без патча</source>
            <translation>no patch</translation>
        </message>
        <message>
            <source>Найденная графика</source>
            <translation>Graphics found</translation>
        </message>
        <message>
            <source>показать все</source>
            <translation>show all</translation>
        </message>
        <message>
            <source>лучшие первыми</source>
            <translation>best first</translation>
        </message>
        <message>
            <source>по адресу</source>
            <translation>by address</translation>
        </message>
        <message>
            <source>все режимы</source>
            <translation>all modes</translation>
        </message>
        <message>
            <source>режим 1</source>
            <translation>mode 1</translation>
        </message>
        <message>
            <source>режим 2</source>
            <translation>mode 2</translation>
        </message>
        <message>
            <source>режим 3</source>
            <translation>mode 3</translation>
        </message>
        <message>
            <source>Закрыть</source>
            <translation>Close</translation>
        </message>
        <message>
            <source>Да</source>
            <translation>Yes</translation>
        </message>
        <message>
            <source>Нет</source>
            <translation>No</translation>
        </message>
        <message>
            <source>Прокрутка тайлов</source>
            <translation>Scroll the tiles</translation>
        </message>
        <message>
            <source>Режим (вид алгоритма)</source>
            <translation>Mode (kind of algorithm)</translation>
        </message>
        <message>
            <source>Открыть ром/сжатый дамп</source>
            <translation>Open a ROM/compressed dump</translation>
        </message>
        <message>
            <source>Текущий адрес</source>
            <translation>Current address</translation>
        </message>
        <message>
            <source>Текущий адрес -=100</source>
            <translation>Current address -=100</translation>
        </message>
        <message>
            <source>Текущий адрес +=100</source>
            <translation>Current address +=100</translation>
        </message>
        <message>
            <source>Текущий адрес -=1</source>
            <translation>Current address -=1</translation>
        </message>
        <message>
            <source>Текущий адрес +=1</source>
            <translation>Current address +=1</translation>
        </message>
        <message>
            <source>Адрес начала: десятичный, 0x… или h00002B; Enter переходит</source>
            <translation>Start address: decimal, 0x… or h00002B; Enter goes there</translation>
        </message>
        <message>
            <source>Отменить правку</source>
            <translation>Revert edit</translation>
        </message>
        <message>
            <source>Есть несохранённые правки.</source>
            <translation>There are unsaved edits.</translation>
        </message>
        <message>
            <source>Все правки сохранены.</source>
            <translation>All edits are saved.</translation>
        </message>
        <message>
            <source>Редактировать…</source>
            <translation>Edit…</translation>
        </message>
        <message>
            <source>Карандаш (B)</source>
            <translation>Pencil (B)</translation>
        </message>
        <message>
            <source>Заливка тайла (F)</source>
            <translation>Fill tile (F)</translation>
        </message>
        <message>
            <source>Заливка картинки (Shift+F)</source>
            <translation>Fill picture (Shift+F)</translation>
        </message>
        <message>
            <source>Пипетка (I)</source>
            <translation>Eyedropper (I)</translation>
        </message>
        <message>
            <source>Выбор тайлов (S)</source>
            <translation>Select tiles (S)</translation>
        </message>
        <message>
            <source>Цвет:</source>
            <translation>Shade:</translation>
        </message>
        <message>
            <source>Копировать</source>
            <translation>Copy</translation>
        </message>
        <message>
            <source>Вставить</source>
            <translation>Paste</translation>
        </message>
        <message>
            <source>Отразить ↔</source>
            <translation>Flip ↔</translation>
        </message>
        <message>
            <source>Отразить ↕</source>
            <translation>Flip ↕</translation>
        </message>
        <message>
            <source>Очистить</source>
            <translation>Clear</translation>
        </message>
        <message>
            <source>Отменить</source>
            <translation>Undo</translation>
        </message>
        <message>
            <source>Повторить</source>
            <translation>Redo</translation>
        </message>
        <message>
            <source>Сетка тайлов (G)</source>
            <translation>Tile grid (G)</translation>
        </message>
        <message>
            <source>Цена тайлов</source>
            <translation>Tile costs</translation>
        </message>
        <message>
            <source>Вставить в ром</source>
            <translation>Put back into the ROM</translation>
        </message>
        <message>
            <source>Правки</source>
            <translation>Edits</translation>
        </message>
        <message>
            <source>Сохранить ром…</source>
            <translation>Save ROM…</translation>
        </message>
        <message>
            <source>Сохранить патч…</source>
            <translation>Save patch…</translation>
        </message>
        <message>
            <source>Сохранить проект…</source>
            <translation>Save project…</translation>
        </message>
        <message>
            <source>Править выделенные тайлы (или картинку, которую читает сканер) в редакторе; двойной щелчок по тайлу — то же</source>
            <translation>Edit the marked tiles (or the picture the scanner reads) in the editor; a double-click on a tile does the same</translation>
        </message>
        <message>
            <source>Копировать выбранные тайлы (Ctrl+C)</source>
            <translation>Copy the selected tiles (Ctrl+C)</translation>
        </message>
        <message>
            <source>Вставить скопированное в начало выбора (Ctrl+V)</source>
            <translation>Paste what was copied at the start of the selection (Ctrl+V)</translation>
        </message>
        <message>
            <source>Отразить выбор слева направо (H)</source>
            <translation>Flip the selection left to right (H)</translation>
        </message>
        <message>
            <source>Отразить выбор сверху вниз (V)</source>
            <translation>Flip the selection top to bottom (V)</translation>
        </message>
        <message>
            <source>Залить выбор текущим цветом (Delete)</source>
            <translation>Fill the selection with the current shade (Delete)</translation>
        </message>
        <message>
            <source>Отменить (Ctrl+Z)</source>
            <translation>Undo (Ctrl+Z)</translation>
        </message>
        <message>
            <source>Повторить (Ctrl+Shift+Z, Ctrl+Y)</source>
            <translation>Redo (Ctrl+Shift+Z, Ctrl+Y)</translation>
        </message>
        <message>
            <source>Тайлы, которые стоят больше байт потока, окрашены сильнее</source>
            <translation>Tiles that cost more stream bytes are shaded stronger</translation>
        </message>
        <message>
            <source>Сжать картинку и поставить на место старой (Ctrl+Enter)</source>
            <translation>Compress the picture and put it in place of the old one (Ctrl+Enter)</translation>
        </message>
        <message>
            <source>Раскладка картинок</source>
            <translation>Picture layout</translation>
        </message>
        <message>
            <source>Тайлов в строке</source>
            <translation>Tiles a row</translation>
        </message>
        <message>
            <source>Порядок</source>
            <translation>Order</translation>
        </message>
        <message>
            <source>Строками</source>
            <translation>Row by row</translation>
        </message>
        <message>
            <source>Спрайты 8×16 (второй тайл под первым)</source>
            <translation>8×16 sprites (the second tile below the first)</translation>
        </message>
        <message>
            <source>Столбцами</source>
            <translation>Column by column</translation>
        </message>
        <message>
            <source>Закладка добавлена: %1</source>
            <translation>Bookmark added: %1</translation>
        </message>
        <message>
            <source>Удалить</source>
            <translation>Remove</translation>
        </message>
        <message>
            <source>В закладки</source>
            <translation>Bookmark</translation>
        </message>
        <message>
            <source>Палитра</source>
            <translation>Palette</translation>
        </message>
        <message>
            <source>Открыт ром %1; ищется графика…</source>
            <translation>Opened ROM %1; looking for graphics…</translation>
        </message>
        <message>
            <source>Откройте ром кнопкой «O» (Tab до неё и Enter, или Ctrl+O) или перетащите файл рома на страницу.</source>
            <translation>Open a ROM with the "O" button (Tab to it and Enter, or Ctrl+O), or drop a ROM file onto the page.</translation>
        </message>
        <message>
            <source>Или попробуйте демонстрационный ром:</source>
            <translation>Or try a demo ROM:</translation>
        </message>
        <message>
            <source>Демо</source>
            <translation>Demo</translation>
        </message>
        <message>
            <source>Демо раскладок</source>
            <translation>Layouts demo</translation>
        </message>
        <message>
            <source>Отпустите файл, чтобы открыть его</source>
            <translation>Drop the file to open it</translation>
        </message>
        <message>
            <source>Цвета</source>
            <translation>Colours</translation>
        </message>
        <message>
            <source>Четыре серых</source>
            <translation>Four greys</translation>
        </message>
        <message>
            <source>Блок палитр по адресу</source>
            <translation>Palette block at</translation>
        </message>
        <message>
            <source>Прочитать</source>
            <translation>Read</translation>
        </message>
        <message>
            <source>Сырые тайлы (без распаковки)</source>
            <translation>Raw tiles (not decompressed)</translation>
        </message>
        <message>
            <source>Закладки</source>
            <translation>Bookmarks</translation>
        </message>
        <message>
            <source>Имя закладки</source>
            <translation>Bookmark name</translation>
        </message>
        <message>
            <source>Заметка</source>
            <translation>Note</translation>
        </message>
        <message>
            <source>Добавить закладку</source>
            <translation>Add bookmark</translation>
        </message>
        <message>
            <source>Четыре цвета значений 0–3: #RRGGBB,… или BGR555, как в роме: 7FFF,56B5,294A,0000</source>
            <translation>Four colours for values 0–3: #RRGGBB,… or BGR555 as the ROM stores them: 7FFF,56B5,294A,0000</translation>
        </message>
        <message>
            <source>Закладка на то, что показано сейчас (Ctrl+D)</source>
            <translation>Bookmark what is shown now (Ctrl+D)</translation>
        </message>
        <message>
            <source>Проект перевода: правки и закладки</source>
            <translation>The translation project: the edits and the bookmarks</translation>
        </message>
        <message>
            <source>◀ Начало</source>
            <translation>◀ Start</translation>
        </message>
        <message>
            <source>Начало ▶</source>
            <translation>Start ▶</translation>
        </message>
        <message>
            <source>◀ Конец</source>
            <translation>◀ End</translation>
        </message>
        <message>
            <source>Конец ▶</source>
            <translation>End ▶</translation>
        </message>
        <message>
            <source>Разделить</source>
            <translation>Split</translation>
        </message>
        <message>
            <source>Соединить</source>
            <translation>Join</translation>
        </message>
        <message>
            <source>Начало к прежнему правдоподобному (Alt+←)</source>
            <translation>The start to the plausible one before (Alt+←)</translation>
        </message>
        <message>
            <source>Начало к следующему правдоподобному (Alt+→)</source>
            <translation>The start to the next plausible one (Alt+→)</translation>
        </message>
        <message>
            <source>Конец на тайл раньше (Alt+Shift+←)</source>
            <translation>The end a tile earlier (Alt+Shift+←)</translation>
        </message>
        <message>
            <source>Конец на тайл дальше (Alt+Shift+→)</source>
            <translation>The end a tile later (Alt+Shift+→)</translation>
        </message>
        <message>
            <source>Что после конца, — отдельная картинка (Alt+S)</source>
            <translation>What follows the end becomes a picture of its own (Alt+S)</translation>
        </message>
        <message>
            <source>Соединить со следующей картинкой того же режима (Alt+J)</source>
            <translation>Join with the next picture of the same mode (Alt+J)</translation>
        </message>
        <message>
            <source>Щелчок по тайлу выделяет всё до него, Shift со стрелками — на тайл или строку больше или меньше; колесо мыши, стрелки и Page Up/Down двигают адрес, F3 и Shift+F3 — к найденной графике, Alt со стрелками — к другому правдоподобному началу, с Shift — конец на тайл, Ctrl+D — закладка.</source>
            <translation>A click on a tile marks everything up to it, Shift with the arrows a tile or a row more or fewer; the mouse wheel, the arrows and Page Up/Down move the address, F3 and Shift+F3 go to the graphics found, Alt with the arrows to another plausible start, with Shift the end a tile on or back, Ctrl+D makes a bookmark.</translation>
        </message>
    </context>
    <context>
        <name>Project</name>
        <message>
            <source>Проект, правка %1: %2</source>
            <translation>Project, edit %1: %2</translation>
        </message>
        <message>
            <source>Файл проекта — не JSON (строка %1, столбец %2).</source>
            <translation>The project file is not JSON (line %1, column %2).</translation>
        </message>
        <message>
            <source>В проекте нет базового рома: нужны "base": {"size": …, "crc32": "…"}.</source>
            <translation>The project names no base ROM: "base": {"size": …, "crc32": "…"} is needed.</translation>
        </message>
        <message>
            <source>В проекте нет списка правок "edits".</source>
            <translation>The project has no list of edits, "edits".</translation>
        </message>
        <message>
            <source>адрес не понят</source>
            <translation>the address is not understood</translation>
        </message>
        <message>
            <source>режим должен быть 1, 2 или 3</source>
            <translation>the mode must be 1, 2 or 3</translation>
        </message>
        <message>
            <source>"old_tiles" — число тайлов старой картинки, от 1 до %1</source>
            <translation>"old_tiles" is the number of tiles of the old picture, 1 to %1</translation>
        </message>
        <message>
            <source>"room" — число байт заполнителя</source>
            <translation>"room" is a number of bytes of padding</translation>
        </message>
        <message>
            <source>тайлы задаёт ровно одно из "picture", "tiles" и "tiles_base64"</source>
            <translation>exactly one of "picture", "tiles" and "tiles_base64" gives the tiles</translation>
        </message>
        <message>
            <source>"tiles_base64" — не base64</source>
            <translation>"tiles_base64" is not base64</translation>
        </message>
        <message>
            <source>путь к файлу тайлов должен быть непустой строкой</source>
            <translation>the path of the tile file must be a string that is not empty</translation>
        </message>
        <message>
            <source>"scale" — масштаб картинки от 1 до 16</source>
            <translation>"scale" is the scale of the picture, 1 to 16</translation>
        </message>
        <message>
            <source>Проект сделан для другого рома: %1 байт, CRC-32 %2, а этот ром — %3 байт, CRC-32 %4.</source>
            <translation>The project was made for another ROM: %1 bytes, CRC-32 %2, while this ROM has %3 bytes, CRC-32 %4.</translation>
        </message>
        <message>
            <source>В проекте %1 правок, а больше %2 не берётся.</source>
            <translation>The project has %1 edits; no more than %2 are taken.</translation>
        </message>
        <message>
            <source>Проект: %1</source>
            <translation>Project: %1</translation>
        </message>
    </context>
    <context>
        <name>Session</name>
        <message>
            <source>Начало и конец шагают по распакованной картинке, а показаны сырые тайлы.</source>
            <translation>The start and the end step over a decoded picture, and raw tiles are shown.</translation>
        </message>
        <message>
            <source>Так шагать здесь нельзя.</source>
            <translation>That step cannot be taken here.</translation>
        </message>
    </context>
    <context>
        <name>unpacking::BookmarksWindow</name>
        <message>
            <source>Закладки</source>
            <translation>Bookmarks</translation>
        </message>
        <message>
            <source>Перейти</source>
            <translation>Go to</translation>
        </message>
        <message>
            <source>Добавить…</source>
            <translation>Add…</translation>
        </message>
        <message>
            <source>Изменить…</source>
            <translation>Edit…</translation>
        </message>
        <message>
            <source>Удалить</source>
            <translation>Remove</translation>
        </message>
        <message>
            <source>Имя закладки</source>
            <translation>Bookmark name</translation>
        </message>
        <message>
            <source>Заметка</source>
            <translation>Note</translation>
        </message>
        <message>
            <source>Сохранить проект…</source>
            <translation>Save project…</translation>
        </message>
    </context>
    <context>
        <name>unpacking::DisplayMenu</name>
        <message>
            <source>Раскладка картинок</source>
            <translation>Picture layout</translation>
        </message>
        <message>
            <source>Строками</source>
            <translation>Row by row</translation>
        </message>
        <message>
            <source>Спрайты 8×16 (второй тайл под первым)</source>
            <translation>8×16 sprites (the second tile below the first)</translation>
        </message>
        <message>
            <source>Столбцами</source>
            <translation>Column by column</translation>
        </message>
        <message>
            <source>Палитра</source>
            <translation>Palette</translation>
        </message>
        <message>
            <source>Четыре серых</source>
            <translation>Four greys</translation>
        </message>
        <message>
            <source>Ввести палитру…</source>
            <translation>Type a palette…</translation>
        </message>
        <message>
            <source>Палитра из рома…</source>
            <translation>Palette from the ROM…</translation>
        </message>
        <message>
            <source>Сырые тайлы (без распаковки)</source>
            <translation>Raw tiles (not decompressed)</translation>
        </message>
        <message>
            <source>Тайлов в строке: %1…</source>
            <translation>Tiles a row: %1…</translation>
        </message>
        <message>
            <source>Тайлов в строке картинок (от %1 до %2)</source>
            <translation>Tiles a row in pictures (%1 to %2)</translation>
        </message>
        <message>
            <source>Тайлов в строке может быть от %1 до %2.</source>
            <translation>Tiles a row can be %1 to %2.</translation>
        </message>
        <message>
            <source>Четыре цвета значений 0–3: #RRGGBB,… или BGR555, как в роме: 7FFF,56B5,294A,0000</source>
            <translation>Four colours for values 0–3: #RRGGBB,… or BGR555 as the ROM stores them: 7FFF,56B5,294A,0000</translation>
        </message>
        <message>
            <source>Адрес блока палитр (восемь палитр по 8 байт)</source>
            <translation>Address of a palette block (eight palettes of 8 bytes)</translation>
        </message>
        <message>
            <source>Палитра %1: %2</source>
            <translation>Palette %1: %2</translation>
        </message>
        <message>
            <source>Палитра для тайлов</source>
            <translation>Palette for the tiles</translation>
        </message>
    </context>
    <context>
        <name>unpacking::EditorWindow</name>
        <message>
            <source>Карандаш (B)</source>
            <translation>Pencil (B)</translation>
        </message>
        <message>
            <source>Заливка тайла (F)</source>
            <translation>Fill tile (F)</translation>
        </message>
        <message>
            <source>Заливка картинки (Shift+F)</source>
            <translation>Fill picture (Shift+F)</translation>
        </message>
        <message>
            <source>Пипетка (I)</source>
            <translation>Eyedropper (I)</translation>
        </message>
        <message>
            <source>Выбор тайлов (S)</source>
            <translation>Select tiles (S)</translation>
        </message>
        <message>
            <source>Цвет:</source>
            <translation>Shade:</translation>
        </message>
        <message>
            <source>Цвет %1 (клавиша %2)</source>
            <translation>Shade %1 (key %2)</translation>
        </message>
        <message>
            <source>Копировать</source>
            <translation>Copy</translation>
        </message>
        <message>
            <source>Вставить</source>
            <translation>Paste</translation>
        </message>
        <message>
            <source>Отразить ↔</source>
            <translation>Flip ↔</translation>
        </message>
        <message>
            <source>Отразить ↕</source>
            <translation>Flip ↕</translation>
        </message>
        <message>
            <source>Очистить</source>
            <translation>Clear</translation>
        </message>
        <message>
            <source>Отменить</source>
            <translation>Undo</translation>
        </message>
        <message>
            <source>Повторить</source>
            <translation>Redo</translation>
        </message>
        <message>
            <source>Копировать выбранные тайлы (Ctrl+C)</source>
            <translation>Copy the selected tiles (Ctrl+C)</translation>
        </message>
        <message>
            <source>Вставить скопированное в начало выбора (Ctrl+V)</source>
            <translation>Paste what was copied at the start of the selection (Ctrl+V)</translation>
        </message>
        <message>
            <source>Отразить выбор слева направо (H)</source>
            <translation>Flip the selection left to right (H)</translation>
        </message>
        <message>
            <source>Отразить выбор сверху вниз (V)</source>
            <translation>Flip the selection top to bottom (V)</translation>
        </message>
        <message>
            <source>Залить выбор текущим цветом (Delete)</source>
            <translation>Fill the selection with the current shade (Delete)</translation>
        </message>
        <message>
            <source>Отменить (Ctrl+Z)</source>
            <translation>Undo (Ctrl+Z)</translation>
        </message>
        <message>
            <source>Повторить (Ctrl+Shift+Z, Ctrl+Y)</source>
            <translation>Redo (Ctrl+Shift+Z, Ctrl+Y)</translation>
        </message>
        <message>
            <source>Масштаб</source>
            <translation>Zoom</translation>
        </message>
        <message>
            <source>Сетка тайлов (G)</source>
            <translation>Tile grid (G)</translation>
        </message>
        <message>
            <source>Цена тайлов</source>
            <translation>Tile costs</translation>
        </message>
        <message>
            <source>Тайлы, которые стоят больше байт потока, окрашены сильнее</source>
            <translation>Tiles that cost more stream bytes are shaded stronger</translation>
        </message>
        <message>
            <source>Вставить в ром</source>
            <translation>Put back into the ROM</translation>
        </message>
        <message>
            <source>Сжать картинку и поставить на место старой (Ctrl+Enter)</source>
            <translation>Compress the picture and put it in place of the old one (Ctrl+Enter)</translation>
        </message>
        <message>
            <source>Закрыть</source>
            <translation>Close</translation>
        </message>
        <message>
            <source>Редактор картинки</source>
            <translation>Picture editor</translation>
        </message>
    </context>
    <context>
        <name>unpacking::EditsWindow</name>
        <message>
            <source>Правки</source>
            <translation>Edits</translation>
        </message>
        <message>
            <source>Отменить правку</source>
            <translation>Revert edit</translation>
        </message>
        <message>
            <source>Сохранить ром…</source>
            <translation>Save ROM…</translation>
        </message>
        <message>
            <source>Сохранить патч…</source>
            <translation>Save patch…</translation>
        </message>
        <message>
            <source>Сохранить проект…</source>
            <translation>Save project…</translation>
        </message>
        <message>
            <source>Сохранить новый ром</source>
            <translation>Save the new ROM</translation>
        </message>
        <message>
            <source>Сохранить патч против чистого рома</source>
            <translation>Save a patch against the clean ROM</translation>
        </message>
        <message>
            <source>Сохранить проект перевода</source>
            <translation>Save the translation project</translation>
        </message>
        <message>
            <source>Правок нет: картинки вставляются из редактора (меню тайлов, «Редактировать…»).</source>
            <translation>No edits: pictures are put back from the editor (the tile menu, "Edit…").</translation>
        </message>
        <message>
            <source>Есть несохранённые правки.</source>
            <translation>There are unsaved edits.</translation>
        </message>
        <message>
            <source>Все правки сохранены.</source>
            <translation>All edits are saved.</translation>
        </message>
        <message>
            <source>Файл «%1» уже есть. Заменить его?</source>
            <translation>The file “%1” already exists. Replace it?</translation>
        </message>
    </context>
    <context>
        <name>unpacking::GalleryWindow</name>
        <message>
            <source>Найденная графика</source>
            <translation>Graphics found</translation>
        </message>
        <message>
            <source>показать все</source>
            <translation>show all</translation>
        </message>
        <message>
            <source>лучшие первыми</source>
            <translation>best first</translation>
        </message>
        <message>
            <source>по адресу</source>
            <translation>by address</translation>
        </message>
        <message>
            <source>все режимы</source>
            <translation>all modes</translation>
        </message>
        <message>
            <source>режим %1</source>
            <translation>mode %1</translation>
        </message>
        <message>
            <source>В закладки</source>
            <translation>Bookmark</translation>
        </message>
        <message>
            <source>Закладка на выбранную картинку (Ctrl+D)</source>
            <translation>Bookmark the chosen picture (Ctrl+D)</translation>
        </message>
        <message>
            <source>◀ Начало</source>
            <translation>◀ Start</translation>
        </message>
        <message>
            <source>Начало к прежнему правдоподобному (Alt+←)</source>
            <translation>The start to the plausible one before (Alt+←)</translation>
        </message>
        <message>
            <source>Начало ▶</source>
            <translation>Start ▶</translation>
        </message>
        <message>
            <source>Начало к следующему правдоподобному (Alt+→)</source>
            <translation>The start to the next plausible one (Alt+→)</translation>
        </message>
        <message>
            <source>◀ Конец</source>
            <translation>◀ End</translation>
        </message>
        <message>
            <source>Конец на тайл раньше (Alt+Shift+←)</source>
            <translation>The end a tile earlier (Alt+Shift+←)</translation>
        </message>
        <message>
            <source>Конец ▶</source>
            <translation>End ▶</translation>
        </message>
        <message>
            <source>Конец на тайл дальше (Alt+Shift+→)</source>
            <translation>The end a tile later (Alt+Shift+→)</translation>
        </message>
        <message>
            <source>Разделить</source>
            <translation>Split</translation>
        </message>
        <message>
            <source>Что после конца, — отдельная картинка (Alt+S)</source>
            <translation>What follows the end becomes a picture of its own (Alt+S)</translation>
        </message>
        <message>
            <source>Соединить</source>
            <translation>Join</translation>
        </message>
        <message>
            <source>Соединить со следующей картинкой того же режима (Alt+J)</source>
            <translation>Join with the next picture of the same mode (Alt+J)</translation>
        </message>
    </context>
    <context>
        <name>unpacking::LanguageMenu</name>
        <message>
            <source>Язык</source>
            <translation>Language</translation>
        </message>
    </context>
    <context>
        <name>unpacking::MainWindow</name>
        <message>
            <source>Текущий адрес -=100</source>
            <translation>Current address -=100</translation>
        </message>
        <message>
            <source>Текущий адрес</source>
            <translation>Current address</translation>
        </message>
        <message>
            <source>Открыть ром/сжатый дамп</source>
            <translation>Open a ROM/compressed dump</translation>
        </message>
        <message>
            <source>Режим (вид алгоритма)</source>
            <translation>Mode (kind of algorithm)</translation>
        </message>
        <message>
            <source>Текущий адрес -=1</source>
            <translation>Current address -=1</translation>
        </message>
        <message>
            <source>Текущий адрес +=100</source>
            <translation>Current address +=100</translation>
        </message>
        <message>
            <source>Текущий адрес +=1</source>
            <translation>Current address +=1</translation>
        </message>
        <message>
            <source>Изменение размеров окна</source>
            <translation>Resize the window</translation>
        </message>
        <message>
            <source>Открыть Rom Tarvassa</source>
            <translation>Open a Tarvassa ROM</translation>
        </message>
        <message>
            <source>Сохранить в файл</source>
            <translation>Save to file</translation>
        </message>
        <message>
            <source>Сохранить картинку</source>
            <translation>Save picture</translation>
        </message>
        <message>
            <source>Открыть картинку</source>
            <translation>Open picture</translation>
        </message>
        <message>
            <source>Сохранить новый ром</source>
            <translation>Save the new ROM</translation>
        </message>
        <message>
            <source>Выделить всё до этого тайла</source>
            <translation>Mark everything up to this tile</translation>
        </message>
        <message>
            <source>Выделить всё до этого файла</source>
            <translation>Mark everything up to this file</translation>
        </message>
        <message>
            <source>Найденная графика</source>
            <translation>Graphics found</translation>
        </message>
        <message>
            <source>Сохранить картинку…</source>
            <translation>Save picture…</translation>
        </message>
        <message>
            <source>Вставить картинку…</source>
            <translation>Insert picture…</translation>
        </message>
        <message>
            <source>Файл «%1» уже есть. Заменить его?</source>
            <translation>The file “%1” already exists. Replace it?</translation>
        </message>
        <message>
            <source>Редактировать…</source>
            <translation>Edit…</translation>
        </message>
        <message>
            <source>Правки…</source>
            <translation>Edits…</translation>
        </message>
        <message>
            <source>Перейти к адресу…</source>
            <translation>Go to address…</translation>
        </message>
        <message>
            <source>Сохранить патч против чистого рома</source>
            <translation>Save a patch against the clean ROM</translation>
        </message>
        <message>
            <source>Адрес: десятичный, 0x… или h00002B</source>
            <translation>Address: decimal, 0x… or h00002B</translation>
        </message>
        <message>
            <source>Добавить закладку…</source>
            <translation>Add bookmark…</translation>
        </message>
        <message>
            <source>Закладки…</source>
            <translation>Bookmarks…</translation>
        </message>
        <message>
            <source>%1 Файл отложен как %2.</source>
            <translation>%1 The file was put aside as %2.</translation>
        </message>
        <message>
            <source>Закладки не сохранены: не удалось создать папку %1.</source>
            <translation>The bookmarks were not saved: the folder %1 could not be made.</translation>
        </message>
        <message>
            <source>Имя закладки на %1</source>
            <translation>Name of the bookmark at %1</translation>
        </message>
        <message>
            <source>Закладок уже %1, больше не добавить.</source>
            <translation>There are %1 bookmarks already; no more can be added.</translation>
        </message>
        <message>
            <source>Закладка добавлена: %1</source>
            <translation>Bookmark added: %1</translation>
        </message>
    </context>
</TS>
