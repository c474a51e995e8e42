<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="ru">
    <context>
        <name>Bookmarks</name>
        <message>
            <source>Закладка %1: %2.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Закладки должны быть списком.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Закладок %1, а больше %2 не берётся.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>имя и заметка — строки не длиннее %1 байт</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>адрес не понят</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>режим должен быть 1, 2, 3 или "raw"</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>число тайлов не понято</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>тайлов в ряду — от %1 до %2</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>порядок тайлов — rows, sprites8x16 или columns</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>палитра не понята</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Файл закладок — не JSON (строка %1, столбец %2).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Файл закладок сделан для другого рома.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>режим %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>сырые тайлы</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>Budget</name>
        <message>
            <source>%1 из %2 байт, свободно %3</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 из %2 байт, сверх места %3</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>За потоком %1 байт заполнителя до следующих данных</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>занять и заполнитель за потоком (%1 байт)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Тайл %1: около %2 байт потока</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>CandidateSteps</name>
        <message>
            <source>Начало не может пройти последний тайл картинки.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Дальше правдоподобного начала нет.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Раньше правдоподобного начала нет.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Там не читается ни одного тайла.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Дальше поток не читается.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Короче картинка быть не может.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Этого кандидата в списке уже нет.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Дальше кандидатов этого режима нет.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Поток не дочитывается до конца следующего кандидата: их не соединить.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>После %1 поток графики режима %2 не начинается.</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>Candidates</name>
        <message>
            <source>%1  режим %2
%3, %4
уверенность %5</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Поиск графики остановлен.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Поиск графики остановлен: не хватило памяти.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Поиск графики не удался.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Остановить поиск</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Искать снова</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Найдено картинок: %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source> (ещё кандидатов ниже порога уверенности: %1)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Дальше найденной графики режима %1 нет.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Раньше найденной графики режима %1 нет.</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>Cli</name>
        <message>
            <source>Язык должен быть ru или en.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Не задана команда.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Неизвестная команда: %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Один проход распаковки: читает ром, распаковывает с АДРЕСА в режиме 1, 2 или 3 и печатает метку адреса, как её показывает окно (h00002B или h00002B-h0000C0 с выделением).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Файл рома (не больше 4 МиБ).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Режим распаковки: 1, 2 или 3.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Адрес начала: десятичный, 0x… или в виде метки (h00002B).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>АДРЕС</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Выделить тайлы 0..N, как пункт меню окна; метка покажет конец их данных.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>ФАЙЛ</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Записать тайлы прохода картинкой PNG, с палитрами окна.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Только первые N тайлов прохода в картинке (по умолчанию все).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Тайлов в строке картинки (по умолчанию 16).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Пикселей картинки на пиксель тайла (по умолчанию 2).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Не задан режим (--mode).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Номер тайла должен быть от -1 до %1.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Число столбцов должно быть от 1 до 1024.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Число тайлов должно быть от 1 до %1.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Байты (--output) и картинка (--png) должны быть разными файлами.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Ищет в роме сжатую графику, как scan, и пишет в ПАПКУ по картинке PNG на кандидата (hАДРЕС-mРЕЖИМ-ТАЙЛЫ.png, как decode --tiles ТАЙЛЫ --png), index.json со всеми полями scan --json и именем файла, и index.html — страницу, что показывает все картинки и сортирует их по адресу и по уверенности без сети. Пока терминал смотрит, на stderr идёт полоса хода.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Папка для картинок; её не должно быть или она пуста.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>ПАПКА</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Искать в режиме N (1, 2 или 3); можно повторить. По умолчанию все три.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Только кандидаты с уверенностью не ниже C (от 0 до 1; по умолчанию 0.5 — те, за кого сканер ручается).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Писать и в непустую папку (файлы с теми же именами заменяются).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Не задана папка (--output).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 · режим %2 · %3 · %4 · уверенность %5</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Графика %1</source>
            <translation type="unfinished" />
        </message>
        <message numerus="yes">
            <source>%n картинок</source>
            <translation>
                <numerusform>%n картинка</numerusform>
                <numerusform>%n картинки</numerusform>
                <numerusform>%n картинок</numerusform>
            </translation>
        </message>
        <message>
            <source>Порядок</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>по адресу</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>по уверенности</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Папка %1 не пуста; писать в неё разрешает --force</source>
            <translation type="unfinished" />
        </message>
        <message numerus="yes">
            <source>%n картинок в %1
</source>
            <translation>
                <numerusform>%n картинка в %1
</numerusform>
                <numerusform>%n картинки в %1
</numerusform>
                <numerusform>%n картинок в %1
</numerusform>
            </translation>
        </message>
        <message>
            <source>Превращает картинку тайлов в байты тайлов по порядку чтения: целые тайлы, любое число столбцов, S × S пикселей на пиксель тайла, не больше четырёх цветов. Картинка — PNG с палитрой, серая или RGB(A), 1–16 бит на канал. Четыре оттенка обычной палитры значат своё (чёрный 0, серый 1, светло-серый 2, белый 3); другие цвета идут по яркости, тёмные первыми, или по --palette. Прозрачны могут быть только целые клетки после последнего тайла.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>КАРТИНКА</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Файл PNG, например записанный decode --png.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Файл для байтов тайлов.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Цвета значений 0, 1, 2 и 3 по порядку: #RRGGBB,#RRGGBB,#RRGGBB,#RRGGBB. Без него наши четыре серых значат то, что значат, а любые другие не больше четырёх цветов идут по яркости, тёмные первыми.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>ЦВЕТА</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Нужна ровно одна картинка.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Палитра — это четыре цвета #RRGGBB через запятую.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1, %2
</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Файл рома (не больше 4 МиБ); он не меняется.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Режим: 1, 2 или 3.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Адрес старых сжатых данных: десятичный, 0x… или h00002B.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Байты тайлов, целыми тайлами по 16 байт.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Сколько тайлов в старой картинке (не меньше, чем в новой).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Файл нового рома; не тот же, что ROM.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>НОВЫЙ_РОМ</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Записать патч от рома к новому рому: BPS для файла .bps, IPS для .ips (вместо нового рома или рядом с ним, если задан и --output).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>ПАТЧ</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Не задан файл тайлов (--tiles).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Не задан ни файл нового рома (--output), ни патч (--patch).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Формат патча задаёт расширение файла: .bps или .ips.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Число тайлов старой картинки должно быть 1 или больше.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Новый ром и патч должны быть разными файлами.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Выходной файл должен быть другим файлом, не %1.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Показать эту справку.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Параметр --%1 задан больше одного раза.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Режим должен быть 1, 2 или 3.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Уверенность должна быть числом от 0 до 1.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Нужен ровно один файл рома.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Не задан выходной файл (--output).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Не задан адрес (--address).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Масштаб должен быть от 1 до 16.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Сжимает ВХОД в поток режима 1, 2 или 3, который распаковывается обратно в ВХОД с первого байта потока. Печатает размеры входа и потока.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>ВХОД</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Байты тайлов: до 16384 байт в режимах 1 и 2, число байт, кратное 16 и не больше 16000, в режиме 3.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Файл для сжатого потока.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Нужен ровно один входной файл.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>вход %1, поток %2
</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Накладывает патч BPS или IPS (формат узнаётся по заголовку) на ром и пишет новый ром. Патч BPS проверяется целиком: его контрольная сумма, то, что он сделан для этого рома, и контрольная сумма результата; при любой ошибке ничего не пишется.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Исходный ром (не больше 4 МиБ); он не меняется.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Файл патча .bps или .ips.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Файл нового рома.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Нужны ром и патч.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Не задан файл нового рома (--output).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>новый ром %1
</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Ищет в роме начала сжатой графики: пробует каждый адрес в каждом заданном режиме и печатает кандидатов, лучших первыми, по строке на каждого: адрес (как на метке), режим, тайлы графики, длину их сжатых данных (до последнего нужного байта, как считает insert) и уверенность: долю настоящей графики среди кандидатов с такой же уверенностью (от 0 до 1; от 0,5 и выше сканер за кандидата ручается). Пока терминал смотрит, на stderr идёт полоса хода.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Сколько лучших кандидатов печатать (по умолчанию 100; 0 — всех).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Только кандидаты с уверенностью не ниже C (от 0 до 1; по умолчанию 0).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Печатать то же в виде JSON.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Число кандидатов должно быть 0 или больше.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1  режим %2  тайлов %3  длина %4  уверенность %5
</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Писать, даже если изменятся тайлы после старой картинки, которые сканер читает по адресу (без него такая вставка отказывается и называет эти тайлы).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Писать, даже если новый поток ляжет на заголовок картриджа (h000100-h00014F).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Сжимает байты тайлов из ФАЙЛА и пишет копию рома, где новый поток стоит по АДРЕСУ на месте старых сжатых данных. Старые данные — это данные старой картинки: они кончаются последним байтом потока, который проход прочёл, когда записал последний байт её тайлов. Тайлов в старой картинке столько, сколько задаёт --old-tiles, а без него — столько же, сколько в новой; тогда новых тайлов не может быть больше, чем сканер находит по адресу. Тайлы старой картинки после новых переходят в новый поток как были. Если новый поток длиннее старых данных, ничего не пишется. Сам ром не меняется; новый ром после записи распаковывается и сверяется с тайлами. Печатает старый и новый размер, где кончаются старые данные и сколько байт осталось свободно.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Записать распакованные байты: весь проход (16384 байт в режимах 1 и 2, 16000 в режиме 3), а с --mark-tile N — первые (N + 1) × 16 байт, как сохранение в окне.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Применяет правки проекта перевода к чистому рому по порядку и пишет новый ром, патч или оба. Ром должен быть тем, для которого сделан проект (размер и CRC-32). Каждая правка сжимает свои тайлы и встаёт на место старых данных, как это делает insert, и должна там поместиться; правки, чьи данные делят байты, отказываются. Общая контрольная сумма заголовка пересчитывается. При любой ошибке ничего не пишется.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>ПРОЕКТ</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Файл проекта (JSON); пути в нём — от его папки.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Чистый ром; он не меняется.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Записать патч от рома к новому рому: BPS для файла .bps, IPS для .ips.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Нужны файл проекта и ром.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>правка %1: %2
</source>
            <translation type="unfinished" />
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
            <translation type="unfinished" />
        </message>
        <message>
            <source>Порядок тайлов в картинке: rows (строками, по умолчанию), sprites8x16 (спрайты 8×16: второй тайл каждой пары под первым) или columns (столбцами).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>ПОРЯДОК</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Порядок тайлов в картинке, как его задаёт decode --order: rows (по умолчанию), sprites8x16 или columns; тайлов в строке столько, сколько их по ширине картинки.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Порядок тайлов должен быть rows, sprites8x16 или columns.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Цвета значений 0–3 для картинки: #RRGGBB,#RRGGBB,#RRGGBB,#RRGGBB или четыре значения BGR555, как их хранит консоль (7FFF,56B5,294A,0000). Картинка тогда с палитрой, и import читает её индексы.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Взять четыре цвета BGR555 (8 байт) из рома по этому адресу.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Без распаковки: байты рома с АДРЕСА как тайлы (16384 байт или до конца рома).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Палитру задаёт одно из --palette и --palette-at.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Палитра — это четыре цвета #RRGGBB или четыре значения BGR555 (до 7FFF) через запятую.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>С --raw тайлы не выделяются: у байтов рома нет конца данных.</source>
            <translation type="unfinished" />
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
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>Editor</name>
        <message>
            <source>Картинка %1, режим %2, %3</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Выделено %1, а сканер читает по этому адресу %2: данные остальных идут за данными выделенных и изменились бы при вставке. Править всю картинку, %3?</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Картинка изменена и не вставлена в ром. Закрыть её без изменений?</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Картинка %1 вставлена. Правок: %2; ром и патч сохраняются в окне правок.</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>Edits</name>
        <message>
            <source>Правка %1 (%2, режим %3)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Правка %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 ложится на те же байты, что и правка %2: %3-%4 и %5-%6. Каждый поток должен стоять на своём месте.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1, режим %2, %3: %4 → %5 байт</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Правок, которые не сохранены: %1. Закрыть ром без них?</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>Messages</name>
        <message>
            <source>Файл больше 4 МиБ (%1 байт) и не помещается в область рома</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Файл больше %1 байт</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Картинка больше %1 МиБ</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Это не обычный файл (устройство, канал или сокет), а читаются только обычные</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Ссылка ведёт на то, чего нет</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Сжимать нечего: вход пуст</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>В режимах 1 и 2 сжимается не больше %1 байт, а дано %2</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>В режиме 3 сжимается число байт, кратное 16 и не больше %1, а дано %2</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Тайлов в новой картинке: %1, больше, чем в старой (%2): она затёрла бы данные за старой</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>В старой картинке не может быть больше %1 тайлов</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Новый поток (%1) не помещается на место старого (%2)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Новый ром не распаковывается обратно в те же тайлы</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Тайлов в новой картинке: %1, а сканер находит по адресу %2 в режиме %3 только %4; размер старой картинки задаёт --old-tiles N</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Патч не даёт обратно новый ром</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Это не патч BPS и не патч IPS</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Патч обрезан</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Патч повреждён: контрольная сумма или действие не сходится</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Патч сделан для другого рома (размером %1 байт или с другой контрольной суммой)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Патч IPS не может описать это изменение (размер или смещение %1)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Файл не прочитан как картинка PNG</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Масштаб должен быть не меньше 1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Картинка не из целых тайлов: %1 × %2 пикселей, а тайл при масштабе %3 — %4 × %4</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Пиксель %1 прозрачен</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Цвета %1 пикселя %2 нет в палитре</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>В картинке больше четырёх цветов: пиксель %1 — пятый цвет; цвета: %2</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Пиксель %1 отличается от своего блока %2 × %2</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>В картинке нет ни одного тайла</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Адрес не понят: %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Адрес %1 вне рома (последний адрес %2)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Сначала выделите тайлы старой картинки: новая встаёт на место их сжатых данных.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>старые данные %1 (%2-%3), новый поток %4, свободно %5</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>общая контрольная сумма заголовка пересчитана</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>заголовка с верной контрольной суммой нет: общая контрольная сумма не менялась</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>патч %1: %2</source>
            <translation type="unfinished" />
        </message>
        <message numerus="yes">
            <source>Файл тайлов должен состоять из целых тайлов по 16 байт, а в нём %n байт</source>
            <translation>
                <numerusform>Файл тайлов должен состоять из целых тайлов по 16 байт, а в нём %n байт</numerusform>
                <numerusform>Файл тайлов должен состоять из целых тайлов по 16 байт, а в нём %n байта</numerusform>
                <numerusform>Файл тайлов должен состоять из целых тайлов по 16 байт, а в нём %n байт</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n байт</source>
            <translation>
                <numerusform>%n байт</numerusform>
                <numerusform>%n байта</numerusform>
                <numerusform>%n байт</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n тайлов</source>
            <translation>
                <numerusform>%n тайл</numerusform>
                <numerusform>%n тайла</numerusform>
                <numerusform>%n тайлов</numerusform>
            </translation>
        </message>
        <message>
            <source>Сканер читает по этому адресу %1, и тайлы %2–%3 после старой картинки изменились бы: их данные идут за её данными</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Новый поток (%1-%2) лёг бы на заголовок картриджа (%3-%4)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Ром после патча (%1) больше самого большого рома Game Boy Color (%2)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>новый поток изменил заголовок картриджа: контрольные суммы не пересчитывались</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Тайлы %1–%2 после картинки, которые сканер читает по этому адресу, изменятся</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Картинка %1 × %2 пикселей больше самой большой, что берётся: 1024 тайла при масштабе %3</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Анимированная картинка PNG, чья картинка по умолчанию не кадр анимации, не берётся: программы показывают её по-разному</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Пиксель %1 указывает за конец палитры картинки</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Новый ром должен быть другим файлом, не %1.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Новый ром записан в «%1». Открыть его?</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1. Записать новый ром?</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>За старыми данными нет %1 заполнителя (одного и того же байта), чтобы занять их</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Сейчас показаны сырые тайлы: чтобы вставить картинку, выберите режим сжатия.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Палитра не понята: «%1». Нужны четыре цвета #RRGGBB или четыре числа BGR555 через запятую, например 7FFF,56B5,294A,0000.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>По адресу %1 нет палитры: до конца рома меньше %2 байт.</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>Project</name>
        <message>
            <source>Проект, правка %1: %2</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Файл проекта — не JSON (строка %1, столбец %2).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>В проекте нет базового рома: нужны "base": {"size": …, "crc32": "…"}.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>В проекте нет списка правок "edits".</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>адрес не понят</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>режим должен быть 1, 2 или 3</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>"old_tiles" — число тайлов старой картинки, от 1 до %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>"room" — число байт заполнителя</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>тайлы задаёт ровно одно из "picture", "tiles" и "tiles_base64"</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>"tiles_base64" — не base64</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>путь к файлу тайлов должен быть непустой строкой</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>"scale" — масштаб картинки от 1 до 16</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Проект сделан для другого рома: %1 байт, CRC-32 %2, а этот ром — %3 байт, CRC-32 %4.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>В проекте %1 правок, а больше %2 не берётся.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Проект: %1</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>Session</name>
        <message>
            <source>Начало и конец шагают по распакованной картинке, а показаны сырые тайлы.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Так шагать здесь нельзя.</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>unpacking::BookmarksWindow</name>
        <message>
            <source>Закладки</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Перейти</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Добавить…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Изменить…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Удалить</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Имя закладки</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Заметка</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Сохранить проект…</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>unpacking::DisplayMenu</name>
        <message>
            <source>Раскладка картинок</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Строками</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Спрайты 8×16 (второй тайл под первым)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Столбцами</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Палитра</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Четыре серых</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Ввести палитру…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Палитра из рома…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Сырые тайлы (без распаковки)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Тайлов в строке: %1…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Тайлов в строке картинок (от %1 до %2)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Тайлов в строке может быть от %1 до %2.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Четыре цвета значений 0–3: #RRGGBB,… или BGR555, как в роме: 7FFF,56B5,294A,0000</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Адрес блока палитр (восемь палитр по 8 байт)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Палитра %1: %2</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Палитра для тайлов</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>unpacking::EditorWindow</name>
        <message>
            <source>Карандаш (B)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Заливка тайла (F)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Заливка картинки (Shift+F)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Пипетка (I)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Выбор тайлов (S)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Цвет:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Цвет %1 (клавиша %2)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Копировать</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Вставить</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Отразить ↔</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Отразить ↕</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Очистить</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Отменить</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Повторить</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Копировать выбранные тайлы (Ctrl+C)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Вставить скопированное в начало выбора (Ctrl+V)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Отразить выбор слева направо (H)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Отразить выбор сверху вниз (V)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Залить выбор текущим цветом (Delete)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Отменить (Ctrl+Z)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Повторить (Ctrl+Shift+Z, Ctrl+Y)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Масштаб</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Сетка тайлов (G)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Цена тайлов</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Тайлы, которые стоят больше байт потока, окрашены сильнее</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Вставить в ром</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Сжать картинку и поставить на место старой (Ctrl+Enter)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Закрыть</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Редактор картинки</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>unpacking::EditsWindow</name>
        <message>
            <source>Правки</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Отменить правку</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Сохранить ром…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Сохранить патч…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Сохранить проект…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Сохранить новый ром</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Сохранить патч против чистого рома</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Сохранить проект перевода</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Правок нет: картинки вставляются из редактора (меню тайлов, «Редактировать…»).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Есть несохранённые правки.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Все правки сохранены.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Файл «%1» уже есть. Заменить его?</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>unpacking::GalleryWindow</name>
        <message>
            <source>Найденная графика</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>показать все</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>лучшие первыми</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>по адресу</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>все режимы</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>режим %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>В закладки</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Закладка на выбранную картинку (Ctrl+D)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>◀ Начало</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Начало к прежнему правдоподобному (Alt+←)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Начало ▶</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Начало к следующему правдоподобному (Alt+→)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>◀ Конец</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Конец на тайл раньше (Alt+Shift+←)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Конец ▶</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Конец на тайл дальше (Alt+Shift+→)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Разделить</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Что после конца, — отдельная картинка (Alt+S)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Соединить</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Соединить со следующей картинкой того же режима (Alt+J)</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>unpacking::LanguageMenu</name>
        <message>
            <source>Язык</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>unpacking::MainWindow</name>
        <message>
            <source>Текущий адрес -=100</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Текущий адрес</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Открыть ром/сжатый дамп</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Режим (вид алгоритма)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Текущий адрес -=1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Текущий адрес +=100</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Текущий адрес +=1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Изменение размеров окна</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Открыть Rom Tarvassa</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Сохранить в файл</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Сохранить картинку</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Открыть картинку</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Сохранить новый ром</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Выделить всё до этого тайла</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Выделить всё до этого файла</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Найденная графика</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Сохранить картинку…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Вставить картинку…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Файл «%1» уже есть. Заменить его?</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Редактировать…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Правки…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Перейти к адресу…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Сохранить патч против чистого рома</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Адрес: десятичный, 0x… или h00002B</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Добавить закладку…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Закладки…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 Файл отложен как %2.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Закладки не сохранены: не удалось создать папку %1.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Имя закладки на %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Закладок уже %1, больше не добавить.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Закладка добавлена: %1</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>Page</name>
        <message>
            <source>Закладка добавлена: %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Удалить</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Отменить правку</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Есть несохранённые правки.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Все правки сохранены.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>В закладки</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Палитра</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Открыт ром %1; ищется графика…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Картинки с 16 битами на канал страница не читает: браузер даёт их по 8 бит, и близкие оттенки слились бы в один. Сохраните картинку с 8 битами на канал.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Tarvassa UnPacking</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Язык</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Откройте ром кнопкой «O» (Tab до неё и Enter, или Ctrl+O) или перетащите файл рома на страницу.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Или попробуйте демонстрационный ром:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Демо</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Демо раскладок</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Отпустите файл, чтобы открыть его</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Адрес</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Масштаб</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Снять выделение</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Сохранить в файл</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Раскладка картинок</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Тайлов в строке</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Порядок</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Строками</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Спрайты 8×16 (второй тайл под первым)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Столбцами</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Цвета</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Четыре серых</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Блок палитр по адресу</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Прочитать</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Сырые тайлы (без распаковки)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Сохранить картинку…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Редактировать…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Вставить картинку…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Патч</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>без патча</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Найденная графика</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Щелчок по тайлу выделяет всё до него, Shift со стрелками — на тайл или строку больше или меньше; колесо мыши, стрелки и Page Up/Down двигают адрес, F3 и Shift+F3 — к найденной графике, Alt со стрелками — к другому правдоподобному началу, с Shift — конец на тайл, Ctrl+D — закладка.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Карандаш (B)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Заливка тайла (F)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Заливка картинки (Shift+F)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Пипетка (I)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Выбор тайлов (S)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Цвет:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Копировать</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Вставить</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Отразить ↔</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Отразить ↕</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Очистить</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Отменить</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Повторить</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Сетка тайлов (G)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Цена тайлов</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Вставить в ром</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Закрыть</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Закладки</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Имя закладки</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Заметка</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Добавить закладку</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Сохранить проект…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Правки</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Сохранить ром…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Сохранить патч…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>показать все</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>лучшие первыми</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>по адресу</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>все режимы</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>режим 1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>режим 2</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>режим 3</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>◀ Начало</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Начало ▶</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>◀ Конец</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Конец ▶</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Разделить</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Соединить</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Да</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Нет</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Прокрутка тайлов</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Режим (вид алгоритма)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Открыть ром/сжатый дамп</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Текущий адрес</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Текущий адрес -=100</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Текущий адрес +=100</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Текущий адрес -=1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Текущий адрес +=1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Адрес начала: десятичный, 0x… или h00002B; Enter переходит</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Четыре цвета значений 0–3: #RRGGBB,… или BGR555, как в роме: 7FFF,56B5,294A,0000</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Править выделенные тайлы (или картинку, которую читает сканер) в редакторе; двойной щелчок по тайлу — то же</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Копировать выбранные тайлы (Ctrl+C)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Вставить скопированное в начало выбора (Ctrl+V)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Отразить выбор слева направо (H)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Отразить выбор сверху вниз (V)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Залить выбор текущим цветом (Delete)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Отменить (Ctrl+Z)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Повторить (Ctrl+Shift+Z, Ctrl+Y)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Тайлы, которые стоят больше байт потока, окрашены сильнее</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Сжать картинку и поставить на место старой (Ctrl+Enter)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Закладка на то, что показано сейчас (Ctrl+D)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Проект перевода: правки и закладки</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Начало к прежнему правдоподобному (Alt+←)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Начало к следующему правдоподобному (Alt+→)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Конец на тайл раньше (Alt+Shift+←)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Конец на тайл дальше (Alt+Shift+→)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Что после конца, — отдельная картинка (Alt+S)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Соединить со следующей картинкой того же режима (Alt+J)</source>
            <translation type="unfinished" />
        </message>
    </context>
</TS>
