// The choice lists of the officer form and the officer roster, written once. Each list holds the
// items of its choice in index order. A record stores a choice by its index, never by its
// text, which is why the roster may name two officers alike.
#pragma once

#include <span>

#include <QStringList>
#include <QStringView>

#include "core/officerfile/OfficerRecord.h"

namespace veltrane {

using ItemList = std::span<const QStringView>;

// The views point at string literals, which live as long as the program, so neither they nor an
// ItemList over them can dangle. The position in the array is the value that counts: inserting or
// reordering items would make existing records show another choice, while rewording an item leaves
// them alone.
inline constexpr QStringView kSexes[] = {u"男", u"女"};

// clang-format off
inline constexpr QStringView kSkills[] = {
    /* 0 */ u"飞将", u"遁走", u"强行", u"长驱", u"推进", u"操舵", u"踏破", u"运搬",
    /* 8 */ u"解毒", u"扫讨", u"威风", u"昂扬", u"连战", u"急袭", u"强袭", u"乱战",
    /* 16 */ u"待伏", u"攻城", u"掎角", u"捕俘", u"精妙", u"强夺", u"心攻", u"驱逐",
    /* 24 */ u"射程", u"白马", u"辅佐", u"不屈", u"金刚", u"铁壁", u"怒发", u"藤甲",
    /* 32 */ u"强运", u"血路", u"枪将", u"戟将", u"弓将", u"骑将", u"水将", u"勇将",
    /* 40 */ u"神将", u"斗神", u"枪神", u"戟神", u"弓神", u"骑神", u"工神", u"水神",
    /* 48 */ u"霸王", u"疾走", u"射手", u"猛者", u"护卫", u"火攻", u"言毒", u"机略",
    /* 56 */ u"诡计", u"虚实", u"妙计", u"秘计", u"看破", u"洞察", u"火神", u"神算",
    /* 64 */ u"百出", u"鬼谋", u"连环", u"深谋", u"反计", u"倾国", u"妖术", u"鬼斗",
    /* 72 */ u"规律", u"沈著", u"明镜", u"乐奏", u"诗想", u"筑城", u"屯田", u"名声",
    /* 80 */ u"能吏", u"繁殖", u"发明", u"造船", u"指导", u"眼力", u"论客", u"富豪",
    /* 88 */ u"米道", u"征税", u"征收", u"亲乌", u"亲羌", u"亲越", u"亲蛮", u"威压",
    /* 96 */ u"仁政", u"风水", u"祈愿", u"内助", u"无",
};
// clang-format on
static_assert(std::size(kSkills) == 101);

// Five items stand in the first row and four in the second, so the second row starts at index 5:
// 普通持续型 is 5, 晚成型 is 6 and 张飞型, the last, is 8.
inline constexpr QStringView kGrowthTypes[] = {
    u"超持续型",   u"持续型", u"早熟型",   u"早熟持续型", u"普通型",
    u"普通持续型", u"晚成型", u"超晚成型", u"张飞型",
};

// S first: the stored aptitude is 3 - index.
inline constexpr QStringView kAptitudes[] = {u"S", u"A", u"B", u"C"};

// Indices 0 to 2, with no ranking among them.
inline constexpr QStringView kDebateTopics[] = {u"故事", u"道理", u"时节"};
// A rising scale with its middle at index 2: 极低 is 0, 普通 is 2, 极高 is 4.
inline constexpr QStringView kRighteousness[] = {u"极低", u"低", u"普通", u"高", u"极高"};
// Also rises from 0 to 4, but the words sit on other steps than in kRighteousness: 低 is 0 here and
// 1 there, 高 is 4 here and 3 there. An index found by text in one list is therefore wrong for the
// other.
inline constexpr QStringView kAmbition[] = {u"低", u"较低", u"普通", u"较高", u"高"};
// Five alternatives rather than a scale; 任意 closes the list at index 4. The text 名声 is also an
// item of kSkills, at index 79 there and 2 here, so a text identifies a choice only together with
// its list.
inline constexpr QStringView kRecruiting[] = {u"能力", u"实绩", u"名声", u"义理", u"任意"};
// Runs from the widest aim to the narrowest: 0 is the whole of China, 1 a region, 2 a single
// province and 3 keeping things as they are. A larger index thus means less expansion.
inline constexpr QStringView kStrategies[] = {u"中华统一", u"地方统一", u"州统一", u"现状维持"};
// The first four items of kVoices repeat this order, so a change of order here breaks that match.
inline constexpr QStringView kPersonalities[] = {u"小心", u"冷静", u"刚胆", u"猪突"};
// The male voices 0 to 3 have the same indices as their words in kPersonalities. The female ones
// cover just 冷静 and 刚胆, which are 1 and 2 there and 4 and 5 here, so they lie three higher. 小心 and
// 猪突 have no female voice: adding three to 猪突 (3) would give 6, which is 吕布. The last two items, 6
// and 7, belong to single figures.
inline constexpr QStringView kVoices[] = {
    u"男小心", u"男冷静", u"男刚胆", u"男猪突", u"女冷静", u"女刚胆", u"吕布", u"诸葛亮",
};
// The female tones take 0 to 4 and the male ones 6 and 8 to 15, with 张飞 at 5 and 关羽 at 7 between
// them. No fixed offset leads from a female tone to its male counterpart: 女威严 is 3 and 男威严 is 9,
// but 女普通 is 4 and 男普通 is 15.
inline constexpr QStringView kTones[] = {
    u"女蛮族", u"女尊大", u"女丁宁", u"女威严", u"女普通", u"张飞",   u"男蛮族", u"关羽",
    u"男豪放", u"男威严", u"男尊大", u"男乱暴", u"男谦逊", u"男殷勤", u"男丁宁", u"男普通",
};
// Rises with the index: 无视 is 0 and 重视 is 2.
inline constexpr QStringView kHanAttitudes[] = {u"无视", u"普通", u"重视"};
// Falls with the index, the reverse of kHanAttitudes: 重视 is 0 here and 2 there, so the two lists
// can't share code that reads a larger index as more regard.
inline constexpr QStringView kHomeAttachments[] = {u"重视", u"临机应变", u"无顿着"};

// The officer roster: entry k names officer number k; the last entry, 1000, is "无" (no officer).
//   0..669   the historical officers, kHistoricalOfficers
//   670..699 "史实０１" .. "史实３０", computed
//   700..762 named characters and generic roles, kNamedRoles
//   763..799 "イベ６４" .. "イベ９９", "イベＡ０", computed; the tens place of 100 is Ａ
//   800..831 figures of other eras, kOtherEraFigures
//   832..849 "いに３３" .. "いに５０", computed
//   850..999 "新武将1" .. "新武将150", the custom officers, renamed by a load and a commit
// The custom officers' numbers and their count (kSlotCount) come from the record layout.
inline constexpr int kRosterSize = 1001;
// An index, not a count: it equals kRosterSize - 1. initialRosterTexts reaches it by appending 无
// after all other groups, 670 + 30 + 63 + 37 + 32 + 18 + 150 = 1000 entries. A change in the size
// of any group moves 无 away from this number.
inline constexpr int kNoOfficerItem = 1000;

// clang-format off
inline constexpr QStringView kHistoricalOfficers[] = {
    /* 0 */ u"阿会喃", u"韦昭", u"伊籍", u"尹赏", u"尹大目", u"尹黙", u"于禁",
    /* 7 */ u"于诠", u"卫瓘", u"袁遗", u"袁胤", u"阎宇", u"袁涣", u"袁煕",
    /* 14 */ u"阎行", u"阎柔", u"袁术", u"袁尚", u"袁绍", u"阎象", u"袁谭",
    /* 21 */ u"阎圃", u"袁燿", u"王威", u"王异", u"王允", u"王基", u"王颀",
    /* 28 */ u"王匡", u"王业", u"王经", u"王伉", u"王浑", u"王粲", u"王修",
    /* 35 */ u"王戎", u"王粛", u"王濬", u"王祥", u"区星", u"王双", u"王忠",
    /* 42 */ u"王昶", u"王韬", u"王惇", u"王平", u"王甫", u"王门", u"王淩",
    /* 49 */ u"王累", u"王朗", u"温恢", u"何晏", u"蒯越", u"蒯良", u"贾华",
    /* 56 */ u"华覈", u"贾逵", u"何仪", u"华歆", u"贾诩", u"郭奕", u"郭援",
    /* 63 */ u"郭嘉", u"鄂焕", u"郭汜", u"楽就", u"霍峻", u"郝昭", u"楽进",
    /* 70 */ u"楽綝", u"郭図", u"郭马", u"郝萌", u"郭攸之", u"霍弋", u"郭淮",
    /* 77 */ u"夏侯威", u"夏侯淵", u"夏侯恩", u"夏侯和", u"夏侯恵", u"夏侯玄", u"夏侯尚",
    /* 84 */ u"夏侯德", u"夏侯惇", u"夏侯覇", u"夏侯楙", u"夏侯令女", u"贾充", u"何植",
    /* 91 */ u"何进", u"贺齐", u"贾範", u"花鬘", u"华雄", u"関彝", u"韩胤",
    /* 98 */ u"関羽", u"桓阶", u"管亥", u"毌丘俭", u"毌丘秀", u"毌丘甸", u"韩莒子",
    /* 105 */ u"韩玄", u"韩浩", u"関兴", u"関索", u"韩遂", u"韩嵩", u"関靖",
    /* 112 */ u"韩暹", u"阚泽", u"韩忠", u"関统", u"韩当", u"韩德", u"甘宁",
    /* 119 */ u"桓範", u"韩馥", u"関平", u"简雍", u"颜良", u"魏延", u"麴义",
    /* 126 */ u"戏志才", u"魏続", u"魏邈", u"魏讽", u"魏攸", u"牛金", u"丘建",
    /* 133 */ u"牛辅", u"丘本", u"季雍", u"姜维", u"巩志", u"桥蕤", u"龚都",
    /* 140 */ u"桥瑁", u"许仪", u"许贡", u"许靖", u"许褚", u"许攸", u"纪霊",
    /* 147 */ u"金祎", u"金环三结", u"金旋", u"虞汜", u"虞翻", u"邢道栄", u"郤正",
    /* 154 */ u"厳颜", u"牵弘", u"厳纲", u"厳畯", u"牵招", u"厳政", u"厳白虎",
    /* 161 */ u"厳舆", u"吴懿", u"黄蓋", u"高幹", u"黄月英", u"黄権", u"黄皓",
    /* 168 */ u"高柔", u"高顺", u"高翔", u"高昇", u"黄崇", u"侯成", u"侯选",
    /* 175 */ u"黄祖", u"公孙越", u"公孙淵", u"公孙恭", u"公孙康", u"公孙瓒", u"公孙続",
    /* 182 */ u"公孙度", u"公孙範", u"孔胄", u"黄忠", u"高定", u"高堂隆", u"高沛",
    /* 189 */ u"皇甫嵩", u"孔融", u"高览", u"伍延", u"吴巨", u"国淵", u"吴景",
    /* 196 */ u"吾彦", u"吴纲", u"吴国太", u"胡済", u"吾粲", u"胡质", u"吴质",
    /* 203 */ u"胡车児", u"胡遵", u"胡轸", u"顾谭", u"兀突骨", u"胡班", u"吴班",
    /* 210 */ u"胡奋", u"顾雍", u"吴兰", u"胡烈", u"崔琰", u"蔡琰", u"蔡和",
    /* 217 */ u"蔡氏", u"蔡中", u"蔡瑁", u"崔林", u"左奕", u"笮融", u"施朔",
    /* 224 */ u"师篡", u"司马懿", u"司马炎", u"司马师", u"司马昭", u"司马胄", u"司马孚",
    /* 231 */ u"司马望", u"司马攸", u"司马朗", u"谢旌", u"车冑", u"沙摩柯", u"朱异",
    /* 238 */ u"周昕", u"周昂", u"周旨", u"周仓", u"周泰", u"州泰", u"周鲂",
    /* 245 */ u"周瑜", u"朱桓", u"朱拠", u"祝融", u"朱儁", u"朱然", u"朱治",
    /* 252 */ u"朱褒", u"朱霊", u"荀彧", u"淳于琼", u"荀顗", u"荀勖", u"荀諶",
    /* 259 */ u"荀攸", u"焦彝", u"锺毓", u"蒋琬", u"锺会", u"蒋幹", u"蒋义渠",
    /* 266 */ u"小乔", u"蒋钦", u"蒋済", u"谯周", u"蒋舒", u"焦触", u"向宠",
    /* 273 */ u"邵悌", u"蒋班", u"蒋斌", u"锺繇", u"锺离牧", u"向朗", u"徐栄",
    /* 280 */ u"诸葛恪", u"诸葛乔", u"诸葛瑾", u"诸葛均", u"诸葛绪", u"诸葛尚", u"诸葛靓",
    /* 287 */ u"诸葛瞻", u"诸葛诞", u"诸葛亮", u"徐晃", u"徐氏", u"徐质", u"徐庶",
    /* 294 */ u"徐盛", u"徐邈", u"沈莹", u"申仪", u"辛宪英", u"岑昏", u"甄氏",
    /* 301 */ u"辛敞", u"申耽", u"审配", u"辛毗", u"辛评", u"秦宓", u"秦朗",
    /* 308 */ u"眭元进", u"眭固", u"邹氏", u"邹靖", u"邹丹", u"成宜", u"成公英",
    /* 315 */ u"盛曼", u"石苞", u"薛莹", u"薛珝", u"薛综", u"全祎", u"全怿",
    /* 322 */ u"全纪", u"单经", u"全尚", u"全琮", u"全端", u"曹宇", u"曹叡",
    /* 329 */ u"曹奂", u"曹羲", u"曹休", u"曹训", u"宋宪", u"宋谦", u"曹昂",
    /* 336 */ u"曹洪", u"曹纯", u"曹彰", u"曹植", u"曹真", u"曹仁", u"曹性",
    /* 343 */ u"曹操", u"曹爽", u"曹沖", u"臧覇", u"曹丕", u"曹豹", u"曹芳",
    /* 350 */ u"曹髦", u"曹熊", u"沮鹄", u"沮授", u"苏飞", u"祖茂", u"苏由",
    /* 357 */ u"孙异", u"孙和", u"孙桓", u"孙观", u"孙冀", u"孙休", u"孙匡",
    /* 364 */ u"孙歆", u"孙坚", u"孙乾", u"孙権", u"孙皓", u"孙皎", u"孙策",
    /* 371 */ u"孙氏", u"孙秀", u"孙峻", u"孙韶", u"孙尚香", u"孙震", u"孙静",
    /* 378 */ u"孙仲", u"孙綝", u"孙登", u"孙瑜", u"孙翊", u"孙亮", u"孙礼",
    /* 385 */ u"孙朗", u"孙鲁班", u"大乔", u"太史享", u"太史慈", u"带来洞主", u"戴陵",
    /* 392 */ u"朵思大王", u"谭雄", u"张允", u"赵雲", u"张卫", u"张英", u"张燕",
    /* 399 */ u"张横", u"张温", u"张华", u"张闿", u"张角", u"张既", u"张休",
    /* 406 */ u"张球", u"张嶷", u"张勳", u"张虎", u"张纮", u"张郃", u"赵広",
    /* 413 */ u"赵弘", u"张済", u"张繍", u"张缉", u"张遵", u"张春华", u"张昭",
    /* 420 */ u"张松", u"张绍", u"张承", u"张任", u"貂蝉", u"张悌", u"赵统",
    /* 427 */ u"张特", u"张南", u"张南", u"张邈", u"赵範", u"张飞", u"张布",
    /* 434 */ u"张苞", u"张宝", u"张曼成", u"张杨", u"张翼", u"张辽", u"张梁",
    /* 441 */ u"赵累", u"张鲁", u"陈横", u"陈应", u"陈纪", u"陈宫", u"陈矫",
    /* 448 */ u"陈羣", u"陈珪", u"陈骞", u"陈寿", u"陈式", u"陈震", u"陈泰",
    /* 455 */ u"陈登", u"陈到", u"陈表", u"陈武", u"陈兰", u"陈琳", u"程昱",
    /* 462 */ u"程远志", u"丁仪", u"程银", u"丁原", u"程普", u"程武", u"程秉",
    /* 469 */ u"丁奉", u"丁封", u"典韦", u"田楷", u"田続", u"田疇", u"田豊",
    /* 476 */ u"典满", u"田予", u"滕胤", u"董允", u"董和", u"鄧艾", u"党均",
    /* 483 */ u"董厥", u"陶谦", u"鄧贤", u"鄧芝", u"唐咨", u"董袭", u"滕脩",
    /* 490 */ u"陶濬", u"董承", u"董昭", u"董卓", u"鄧忠", u"董朝", u"董荼那",
    /* 497 */ u"唐彬", u"董旻", u"鄧茂", u"杜畿", u"杜预", u"甯随", u"裴元绍",
    /* 504 */ u"裴秀", u"马雲騄", u"马玩", u"马休", u"马钧", u"波才", u"马遵",
    /* 511 */ u"马谡", u"马岱", u"马忠", u"马忠", u"马超", u"马铁", u"马腾",
    /* 518 */ u"马邈", u"马良", u"万彧", u"樊建", u"樊氏", u"潘濬", u"潘璋",
    /* 525 */ u"樊稠", u"樊能", u"潘凤", u"费祎", u"卑衍", u"费诗", u"糜氏",
    /* 532 */ u"糜竺", u"糜芳", u"费耀", u"武安国", u"冯习", u"傅嘏", u"傅士仁",
    /* 539 */ u"傅佥", u"傅巽", u"傅彤", u"文鸯", u"文钦", u"文虎", u"文醜",
    /* 546 */ u"文聘", u"卞喜", u"卞氏", u"方悦", u"庞会", u"忙牙长", u"逢纪",
    /* 553 */ u"庞羲", u"鲍三娘", u"鲍信", u"法正", u"庞统", u"庞德", u"鲍隆",
    /* 560 */ u"步协", u"穆顺", u"濮阳兴", u"木鹿大王", u"步骘", u"步阐", u"满宠",
    /* 567 */ u"毛玠", u"孟获", u"孟宗", u"孟达", u"孟优", u"俞涉", u"杨怀",
    /* 574 */ u"雍闿", u"杨仪", u"杨欣", u"羊祜", u"杨弘", u"杨昂", u"杨済",
    /* 581 */ u"杨醜", u"杨修", u"杨秋", u"杨松", u"杨任", u"杨祚", u"杨肇",
    /* 588 */ u"杨柏", u"杨阜", u"杨奉", u"杨锋", u"雷铜", u"雷薄", u"骆统",
    /* 595 */ u"罗宪", u"李异", u"李恢", u"李傕", u"陆凯", u"陆抗", u"陆绩",
    /* 602 */ u"陆逊", u"李厳", u"李儒", u"李粛", u"李胜", u"李堪", u"李通",
    /* 609 */ u"李典", u"李孚", u"李豊", u"李豊", u"李豊", u"刘焉", u"刘和",
    /* 616 */ u"刘璝", u"刘琦", u"刘虞", u"刘勳", u"刘贤", u"留賛", u"刘氏",
    /* 623 */ u"刘循", u"刘璋", u"刘劭", u"刘丞", u"刘諶", u"刘璇", u"刘禅",
    /* 630 */ u"刘琮", u"刘岱", u"刘度", u"刘巴", u"刘磐", u"刘备", u"刘表",
    /* 637 */ u"刘馥", u"留平", u"刘辟", u"刘封", u"刘晔", u"刘繇", u"留略",
    /* 644 */ u"吕威璜", u"廖化", u"梁兴", u"梁纲", u"梁习", u"梁绪", u"凌操",
    /* 651 */ u"凌统", u"廖立", u"吕凯", u"吕拠", u"吕虔", u"吕旷", u"吕翔",
    /* 658 */ u"吕岱", u"吕範", u"吕布", u"吕蒙", u"吕玲绮", u"伦直", u"冷苞",
    /* 665 */ u"娄圭", u"楼玄", u"鲁粛", u"鲁淑", u"卢植",
};

// Element i is officer 700 + i. The row comments give officer numbers, not array indices: 盗贼,
// marked 714, is element 14. initialRosterTexts appends this array right after the thirty computed
// 史实 names, and that order is what makes the first element land on 700.
inline constexpr QStringView kNamedRoles[] = {
    /* 700 */ u"霊帝", u"少帝", u"献帝", u"于吉", u"华佗", u"管辂", u"许劭",
    /* 707 */ u"左慈", u"司马徽", u"禰衡", u"黄承彦", u"桥玄", u"北斗", u"南斗",
    /* 714 */ u"盗贼", u"文官", u"兵士", u"男", u"女", u"老人", u"子供",
    /* 721 */ u"乌丸头目", u"乌丸武将", u"羌头目", u"羌武将", u"山越头目", u"山越武将", u"南蛮头目",
    /* 728 */ u"南蛮武将", u"张让", u"蹇硕", u"赤坊", u"传令", u"有力者", u"医者",
    /* 735 */ u"天文官", u"皇后", u"老翁", u"老婆", u"仙人", u"恶臣", u"宦官",
    /* 742 */ u"使者", u"武将", u"卫士", u"贼将", u"黄巾贼", u"武芸者", u"农民",
    /* 749 */ u"商人", u"劳働者", u"若者", u"町娘", u"童子", u"童女", u"金持",
    /* 756 */ u"职人", u"泥棒", u"旅人", u"酒家娘", u"饭店娘", u"渔师", u"学者",
};

// Element i is officer 800 + i, so 岳飞, marked 824, is element 24. The rows hold eight items here,
// against seven in the two arrays before, which matters when counting along a row to find a
// number.
inline constexpr QStringView kOtherEraFigures[] = {
    /* 800 */ u"孔丘", u"孙膑", u"张仪", u"楽毅", u"蔺相如", u"白起", u"赢政", u"李斯",
    /* 808 */ u"王翦", u"蒙恬", u"项籍", u"范增", u"英布", u"刘邦", u"张良", u"韩信",
    /* 816 */ u"彭越", u"霍去病", u"杨大眼", u"陈庆之", u"高长恭", u"李勣", u"秦琼", u"尉迟恭",
    /* 824 */ u"岳飞", u"秦良玉", u"郑成功", u"管夷吾", u"鲍叔牙", u"吕尚", u"吴起", u"萧何",
};
// clang-format on
static_assert(std::size(kHistoricalOfficers) == 670);
// 700 to 762 is 63 officers. With one item fewer, everything after the gap would slide down by one
// and "イベ６４" would land on 762. The size check at the end of initialRosterTexts sees the total
// alone, so a loss in one array made up by an extra item in another would pass there; counting
// each array catches it. The computed names go on from this count: 64 follows 63, and an officer's
// number less 699 gives the number in the name.
static_assert(std::size(kNamedRoles) == 63);
// 800 to 831 is 32 officers, and the computed "いに３３" at 832 continues the count. If this size
// changes, the start number 33 and the count 18 passed to appendNumbered have to change with it,
// or the custom officers no longer begin at 850.
static_assert(std::size(kOtherEraFigures) == 32);

// Copies each item into a QString of its own, in list order, so a position in the result is the
// item's index; an empty list gives an empty result. No stored value is translated: for kAptitudes
// the caller still has to turn index 0 (S) into 3 and back.
QStringList itemTexts(ItemList items);

// The 1001 roster texts before any file is loaded.
QStringList initialRosterTexts();

// The name of custom officer `slot` (1..150) while it has none of its own: "新武将<slot>".
QString newOfficerName(int slot);

} // namespace veltrane
