/*
 * Turns the callbacks of the feeds into text that a test can compare with one string. Offer passes
 * a message on with the sink itself as the receiver; a feed that takes it calls an override, which
 * hands its own name and its arguments to Note, and Note appends them to Calls. Records among the
 * arguments are spelled out by the ShowRecord overloads. Nothing here empties Calls, so a test
 * that reuses a sink must clear it between messages or expect all the calls in a row.
 */
#pragma once

#include <string>

#include "Net/Feeds/Character/Step3Sink.h"
#include "Net/Feeds/Character/Step4Sink.h"
#include "Net/Feeds/World/GameSink.h"
#include "Net/Feeds/World/WarSink.h"
#include "Net/Feeds/World/WorldSink.h"
#include "Protocol/ZqOp.h"
#include "Support/Net/WireNotation.h"

namespace zq {

// Each shows the record's fields in the order of their declaration; `ObjAppear` labels its optional groups.
std::string ShowRecord(const DamageEntry& record);
std::string ShowRecord(const AttackResult& record);
std::string ShowRecord(const ChatLine& record);
// The text varies in length, because a group appears only when its flag, kind or value calls for
// it.
std::string ShowRecord(const ObjAppear& record);
std::string ShowRecord(const ObjMove& record);
std::string ShowRecord(const ObjStop& record);
std::string ShowRecord(const ObjRemove& record);
std::string ShowRecord(const StorePos& record);
std::string ShowRecord(const ShapePart& record);
// The unit parts come last and only when the record has them.
std::string ShowRecord(const ShapeInfo& record);
std::string ShowRecord(const HolyObject& record);
// Several callbacks carry this record, among them OnInventory, OnForces and OnTake, so a change to
// its text reaches the expected strings of all of them.
std::string ShowRecord(const NetItem& record);
std::string ShowRecord(const GroundBox& record);
std::string ShowRecord(const SfDelay& record);
std::string ShowRecord(const SfOtherResult& record);
std::string ShowRecord(const SfAttackResult& record);
std::string ShowRecord(const PartyMember& record);
// This order is not that of NetItem, so an expected string for a bag item cannot be reused for a
// trunk item.
std::string ShowRecord(const TrunkNetItem& record);

/// The sink of every feed at once. It writes each call down, as in "OnLevel(7 30)".
class RecordingSink : public IWorldSink,
                      public IGameSink,
                      public IWarSink,
                      public IStep3Sink,
                      public IStep4Sink,
                      public ITrunkSink {
public:
    /// Offers a message to every feed that has a sink, and says how many took it.
    int Offer(ZqOp op, ByteView body);

    // The calls stand back to back with no separator, in the order in which they arrive: two level
    // changes read "OnLevel(7 30)OnLevel(8 31)". An empty string means that no callback has come
    // since it was last cleared.
    std::string Calls;

private:
    // Takes any number of arguments of any type that Fields can show. A callback with a new record
    // type therefore needs a ShowRecord overload first. The text is made at once, so nothing
    // refers to the arguments after the call.
    template <class... Arguments>
    void Note(std::string_view call, const Arguments&... arguments) {
        // For serial 7 and level 30, the name fills the first pair of braces and "7 30" the
        // second, which gives "OnLevel(7 30)".
        Calls += fmt::format("{}({})", call, Fields(arguments...));
    }

    // IWorldSink
    void OnAppear(const ObjAppear& appear) override { Note(__func__, appear); }
    // The overrides are private, yet the feeds reach them, because access is checked on the
    // interface through which a virtual call is made. Tests go through Offer and Calls instead.
    void OnMove(const ObjMove& move) override { Note(__func__, move); }
    // __func__ has to be named in the override itself, since inside Note it would yield "Note". It
    // holds the bare function name, so renaming a callback changes the recorded text.
    void OnStop(const ObjStop& stop) override { Note(__func__, stop); }
    void OnRemove(const ObjRemove& remove) override { Note(__func__, remove); }
    // The code precedes the position, and the three coordinates are separate arguments rather than
    // a record.
    void OnSelfMoveError(uint8_t code, float x, float y, float z) override { Note(__func__, code, x, y, z); }
    void OnHeard(ObjKind kind, uint32_t serial) override { Note(__func__, kind, serial); }
    // A monster's state has 16 bits, while OnState below carries 64 bits of flags; the two are
    // told apart by name alone.
    void OnMonsterState(uint32_t serial, uint16_t state) override { Note(__func__, serial, state); }

    // IGameSink
    void OnTargetResult(uint8_t ret, CombatKind kind, uint32_t serial, uint16_t hpRate, uint8_t grade) override {
        // The result comes before the target and the grade after its health, so this text has two
        // more fields than that of OnTargetHp.
        Note(__func__, ret, kind, serial, hpRate, grade);
    }
    void OnTargetHp(CombatKind kind, uint32_t serial, uint16_t hpRate) override {
        Note(__func__, kind, serial, hpRate);
    }
    void OnAttack(const AttackResult& attack) override { Note(__func__, attack); }
    // The code is signed: a byte of ff is -1 here, but 255 in a callback whose code is a uint8_t,
    // such as OnUnequip.
    void OnAttackError(int8_t code) override { Note(__func__, code); }
    void OnPlayerDie(uint16_t index, uint32_t serial) override { Note(__func__, index, serial); }
    // Three callbacks report similar points. This one has four values including dp,
    // OnSelfPointsExt has the three points followed by their three maxima, and OnPoints has just
    // the three points.
    void OnSelfPoints(int hp, int fp, int sp, int dp) override { Note(__func__, hp, fp, sp, dp); }
    void OnSelfMax(int maxHp, int maxFp, int maxSp) override { Note(__func__, maxHp, maxFp, maxSp); }
    void OnSelfPointsExt(int hp, int fp, int sp, int maxHp, int maxFp, int maxSp) override {
        Note(__func__, hp, fp, sp, maxHp, maxFp, maxSp);
    }
    void OnSelfExp(uint16_t expRate) override { Note(__func__, expRate); }
    void OnLevel(uint32_t serial, uint8_t level) override { Note(__func__, serial, level); }
    void OnRevival(uint8_t ret, uint16_t map, float x, float y, float z, uint8_t level, uint16_t hp, uint16_t fp,
                   uint16_t sp) override {
        // The level comes before the points here and in OnResurrect, but after them in
        // OnPartyMember.
        Note(__func__, ret, map, x, y, z, level, hp, fp, sp);
    }
    void OnResurrect(uint8_t ret, uint8_t level, uint16_t hp, uint16_t fp, uint16_t sp) override {
        Note(__func__, ret, level, hp, fp, sp);
    }
    void OnResurrectInform(uint32_t serial) override { Note(__func__, serial); }
    void OnShape(const ShapeInfo& shape) override { Note(__func__, shape); }
    void OnState(uint32_t serial, uint64_t flags) override { Note(__func__, serial, flags); }
    void OnChat(const ChatLine& line) override { Note(__func__, line); }
    void OnWhisperFailed(bool blocked) override { Note(__func__, blocked); }
    // The whole list goes into one call, so an empty list still leaves a note, which differs from
    // no callback at all.
    void OnStoreList(const std::vector<StorePos>& stores) override { Note(__func__, stores); }
    void OnItemInsert(uint8_t storage, ServerItemTable table, uint16_t index, uint16_t serial) override {
        Note(__func__, storage, table, index, serial);
    }
    // The answer to equipping is noted under this name, and the answer to unequipping under
    // OnUnequip, further down.
    void OnEquipResult(uint8_t err) override { Note(__func__, err); }

    // IWarSink
    void OnStoneHp(const std::array<uint16_t, 3>& rate) override { Note(__func__, rate); }
    void OnStoneHpClose() override { Note(__func__); }
    void OnHolyAppear(const HolyObject& object) override { Note(__func__, object); }
    void OnHolyDestroy(CombatKind kind, uint32_t serial, uint8_t code) override { Note(__func__, kind, serial, code); }
    void OnStoneState(uint32_t serial, uint8_t oper, uint16_t rate) override { Note(__func__, serial, oper, rate); }
    // The body is passed on undecoded, and the sub code before it says which inform it belongs to.
    // The view is turned into text during the call and is not kept.
    void OnWarInform(uint8_t sub, ByteView body) override { Note(__func__, sub, body); }

    // IStep3Sink
    void OnInventory(uint8_t bagNum, const std::vector<NetItem>& items) override { Note(__func__, bagNum, items); }
    void OnCum(const std::vector<uint32_t>& skillCum, const std::vector<uint32_t>& forceCum,
               const std::vector<uint32_t>& masteries) override {
        // The three lists follow one another in the order of the parameters. Two of them swapped
        // by a feed would show up here only if their contents differ, so test data should use
        // distinct values.
        Note(__func__, skillCum, forceCum, masteries);
    }
    void OnStat(uint8_t statIndex, uint32_t value) override { Note(__func__, statIndex, value); }
    void OnForces(const std::vector<NetItem>& forces, const std::vector<uint32_t>& cum) override {
        // The items and their values are noted as two lists, not as pairs, and a difference in
        // length stays visible.
        Note(__func__, forces, cum);
    }
    void OnLinkBoard(const std::vector<uint16_t>& links, uint8_t lockByte, bool uiSaved) override {
        Note(__func__, links, lockByte, uiSaved);
    }
    void OnSfDelays(const std::vector<SfDelay>& delays) override { Note(__func__, delays); }
    void OnSfOne(uint8_t type, uint8_t err) override { Note(__func__, type, err); }
    void OnSfOther(const SfOtherResult& result) override { Note(__func__, result); }
    void OnSfAttack(const SfAttackResult& result) override { Note(__func__, result); }
    void OnForceCum(uint16_t serial, uint32_t cum) override { Note(__func__, serial, cum); }
    void OnEffectAdd(uint8_t lv, uint16_t code, uint16_t durSec, bool restore) override {
        // The level leads, as in OnRaceBuff, and the duration is unsigned, while the remaining
        // times in OnEffectTimes are signed and can be negative.
        Note(__func__, lv, code, durSec, restore);
    }
    // The code comes before the serial here and in OnRaceBuff, but after it in OnLastEffect. Both
    // are plain integers, so the compiler does not notice a swap.
    void OnEffectRemove(uint16_t code, uint32_t serial) override { Note(__func__, code, serial); }
    void OnEffectTimes(const std::vector<uint16_t>& codes, const std::vector<int16_t>& leftSec) override {
        Note(__func__, codes, leftSec);
    }
    void OnLastEffect(uint8_t objId, uint32_t serial, uint16_t code) override { Note(__func__, objId, serial, code); }
    void OnRaceBuff(uint8_t lv, uint16_t code, uint32_t serial) override { Note(__func__, lv, code, serial); }
    void OnPotionOther(uint8_t err, uint16_t potionIndex, uint32_t dstSerial, uint16_t hp, uint16_t fp,
                       uint16_t sp) override {
        // The 32-bit serial names the target and the potion is given by index, whereas OnPotion
        // has a 16-bit serial and ends with the amount left.
        Note(__func__, err, potionIndex, dstSerial, hp, fp, sp);
    }
    void OnRaceBuffRelease() override { Note(__func__); }
    void OnPoints(int hp, int fp, int sp) override { Note(__func__, hp, fp, sp); }
    void OnPotion(uint8_t err, uint16_t serial, uint16_t hp, uint16_t fp, uint16_t sp, uint8_t left) override {
        Note(__func__, err, serial, hp, fp, sp, left);
    }
    void OnItemDelete(uint8_t storage, uint16_t serial) override { Note(__func__, storage, serial); }
    void OnItemAmount(uint8_t storage, uint16_t serial, uint32_t dur) override { Note(__func__, storage, serial, dur); }
    void OnItemLimits(int maxOverlap) override { Note(__func__, maxOverlap); }
    // The box record is followed by the flag, so the same box noted twice can differ in its last
    // field alone.
    void OnBox(const GroundBox& box, bool created) override { Note(__func__, box, created); }
    void OnBoxState(uint16_t box, uint32_t owner, uint8_t state) override { Note(__func__, box, owner, state); }
    void OnBoxDestroy(uint16_t box) override { Note(__func__, box); }
    // The item is noted whatever the error is, so a failed take also shows the fields of the
    // record that the feed passed.
    void OnTake(int8_t err, const NetItem& item) override { Note(__func__, err, item); }
    void OnTakeMerge(int8_t err, uint16_t serial, uint8_t amount) override { Note(__func__, err, serial, amount); }
    void OnUnequip(uint8_t err) override { Note(__func__, err); }
    void OnThrow(uint8_t err) override { Note(__func__, err); }
    void OnBuy(bool ok, uint32_t rizazi, uint32_t gold, const std::vector<uint16_t>& serials, uint8_t err) override {
        // The money stands as rizazi and then gold, as in OnSell and OnTradeAccomplish. OnMoney
        // has the reverse order, gold and then rizazi.
        Note(__func__, ok, rizazi, gold, serials, err);
    }
    void OnSell(bool ok, uint32_t rizazi, uint32_t gold, uint8_t err) override {
        Note(__func__, ok, rizazi, gold, err);
    }
    void OnShopOpen(uint16_t store, int limited) override { Note(__func__, store, limited); }
    void OnPartyQuestion(bool application, uint16_t index, uint32_t serial) override {
        // The flag tells the two kinds of question apart, as both arrive through this one
        // callback.
        Note(__func__, application, index, serial);
    }
    void OnPartyList(uint8_t lootMode, const std::vector<PartyMember>& members) override {
        Note(__func__, lootMode, members);
    }
    void OnPartyJoined(const PartyMember& member) override { Note(__func__, member); }
    void OnPartyLeave(uint32_t serial, bool kicked) override { Note(__func__, serial, kicked); }
    void OnPartyBoss(uint32_t serial) override { Note(__func__, serial); }
    void OnPartyDisjoint() override { Note(__func__); }
    void OnPartyMember(uint32_t serial, int hp, int fp, int sp, int lv) override {
        // The order is serial, points, level, with no maxima.
        Note(__func__, serial, hp, fp, sp, lv);
    }
    void OnPortal(uint8_t ret, uint8_t map, float x, float y, float z) override { Note(__func__, ret, map, x, y, z); }
    void OnGuild(uint32_t guildSerial, uint8_t grade, const std::vector<std::string>& members) override {
        Note(__func__, guildSerial, grade, members);
    }
    // With 5 gold and 9 rizazi the note is "OnMoney(5 9)", while OnSell would show the 9 first.
    void OnMoney(uint32_t gold, uint32_t rizazi) override { Note(__func__, gold, rizazi); }
    void OnForceInven(uint8_t err) override { Note(__func__, err); }

    // IStep4Sink
    void OnTradeAskResult(uint8_t err) override { Note(__func__, err); }
    // The trade callbacks come in two groups: those ending in Result carry an error code for a
    // request, and the others, like this one, report an event.
    void OnTradeAsked(uint16_t index, uint32_t serial) override { Note(__func__, index, serial); }
    void OnTradeAnswerResult(uint8_t err) override { Note(__func__, err); }
    void OnTradeStart(uint16_t askerIndex, uint32_t askerSerial, uint8_t askerEmpty, uint16_t answerIndex,
                      uint32_t answerSerial, uint8_t answerEmpty, const TradeKey& key) override {
        // The asker's three values come before the answerer's three, whichever of the two is the
        // player, and the key closes the note.
        Note(__func__, askerIndex, askerSerial, askerEmpty, answerIndex, answerSerial, answerEmpty, key);
    }
    void OnTradeCancelResult(uint8_t err) override { Note(__func__, err); }
    void OnTradeCancelled() override { Note(__func__); }
    void OnTradeLockResult(uint8_t err) override { Note(__func__, err); }
    void OnTradePartnerLocked() override { Note(__func__); }
    void OnTradeAddResult(uint8_t err) override { Note(__func__, err); }
    void OnTradePartnerAdd(uint8_t slot, ServerItemTable table, uint16_t index, uint32_t dur, uint32_t upt,
                           uint8_t amount) override {
        // The slot leads, and OnTradePartnerDel names the same kind of slot when an item is
        // withdrawn.
        Note(__func__, slot, table, index, dur, upt, amount);
    }
    void OnTradeDelResult(uint8_t err) override { Note(__func__, err); }
    void OnTradePartnerDel(uint8_t slot) override { Note(__func__, slot); }
    void OnTradeBetResult(uint8_t err) override { Note(__func__, err); }
    void OnTradePartnerBet(uint8_t unit, uint32_t amount) override { Note(__func__, unit, amount); }
    void OnTradeOkResult(uint8_t err) override { Note(__func__, err); }
    void OnTradePartnerOk() override { Note(__func__); }
    void OnTradeAccomplish(uint32_t rizazi, uint32_t gold, uint16_t startSerial, bool ok) override {
        Note(__func__, rizazi, gold, startSerial, ok);
    }
    void OnTradeClosed(uint8_t code) override { Note(__func__, code); }
    void OnTrunkEst(uint8_t ret, uint32_t leftRizazi) override { Note(__func__, ret, leftRizazi); }
    void OnTrunkDownload(uint8_t ret, double rizazi, double gold, uint8_t packNum,
                         const std::vector<TrunkNetItem>& items) override {
        // The trunk's sums are doubles, which hold whole numbers exactly up to 2^53, far beyond
        // the 4294967295 of a uint32_t.
        Note(__func__, ret, rizazi, gold, packNum, items);
    }
    void OnTrunkPasswd(uint8_t ret) override { Note(__func__, ret); }
    void OnTrunkExtend(uint8_t ret, uint8_t packNum, uint32_t leftRizazi) override {
        Note(__func__, ret, packNum, leftRizazi);
    }
    void OnTrunkIo(uint8_t kase, uint8_t ret, uint32_t leftRizazi, uint32_t fee) override {
        // Two codes lead the note: the kind of operation first, then its result.
        Note(__func__, kase, ret, leftRizazi, fee);
    }
    void OnTrunkMoney(uint8_t ret, double trunkRizazi, double trunkGold, uint32_t rizazi, uint32_t gold,
                      uint32_t fee) override {
        // The trunk's two sums come first as doubles, then two 32-bit sums and the fee. Both pairs
        // have rizazi before gold.
        Note(__func__, ret, trunkRizazi, trunkGold, rizazi, gold, fee);
    }
    void OnTrunkCreateCost(uint8_t state) override { Note(__func__, state); }
    void OnUpgradeResult(uint8_t err) override { Note(__func__, err); }
    void OnDowngradeResult(uint8_t err) override { Note(__func__, err); }

    // ITrunkSink
    void OnTrunkDivision(bool potion, int err, uint16_t startSerial, uint16_t startAmount, uint16_t targetSerial,
                         uint16_t targetAmount) override {
        // The source stack's serial and amount come before those of the target stack.
        Note(__func__, potion, err, startSerial, startAmount, targetSerial, targetAmount);
    }
    void OnTrunkHintIndex(uint8_t ret, uint8_t hintIndex) override { Note(__func__, ret, hintIndex); }
    // The string is noted as it was decoded, so a test can check its exact text.
    void OnTrunkHintAnswer(uint8_t ret, const std::string& password) override { Note(__func__, ret, password); }
};

}  // namespace zq
