<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>QObject</name>
    <message>
        <source>median</source>
        <translation>中央値</translation>
    </message>
    <message>
        <source>レベル</source>
        <translation>レベル</translation>
    </message>
    <message>
        <source>金</source>
        <translation>金</translation>
    </message>
    <message>
        <source>HP (maximum)</source>
        <translation>HP（最大）</translation>
    </message>
    <message>
        <source>deaths per 1000 battles</source>
        <translation>戦闘1000回あたりの死亡回数</translation>
    </message>
    <message>
        <source>the default settings</source>
        <translation>既定の設定</translation>
    </message>
    <message>
        <source>steps</source>
        <translation>ステップ</translation>
    </message>
    <message>
        <source>battles (median)</source>
        <translation>戦闘回数（中央値）</translation>
    </message>
    <message>
        <source>%1 against %2</source>
        <translation>%2に対する%1</translation>
    </message>
    <message>
        <source>turn steps</source>
        <translation>ターンのステップ数</translation>
    </message>
    <message>
        <source>battles</source>
        <translation>戦闘回数</translation>
    </message>
    <message>
        <source>Battles to reach each レベル</source>
        <translation>各レベルに達するまでの戦闘回数</translation>
    </message>
    <message>
        <source>%1 over %2 and %3</source>
        <translation>%2と%3ごとの%1</translation>
    </message>
    <message>
        <source>grey:
not reached</source>
        <translation>灰色：
未到達</translation>
    </message>
    <message>
        <source>not reached</source>
        <translation>未到達</translation>
    </message>
    <message>
        <source>; %1 to %2, by default %3</source>
        <translation>。%1〜%2、既定値 %3</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>フォルダーです</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>通常のファイルではありません</translation>
    </message>
    <message>
        <source>there is no folder &quot;%1&quot;</source>
        <translation>フォルダー「%1」がありません</translation>
    </message>
    <message>
        <source>the folder cannot be written</source>
        <translation>フォルダーに書き込めません</translation>
    </message>
    <message>
        <source>there is no chart</source>
        <translation>グラフがありません</translation>
    </message>
    <message>
        <source>the chart could not be drawn</source>
        <translation>グラフを描けませんでした</translation>
    </message>
    <message>
        <source>%1 (レベル %2 reached in %3 of %4 runs)</source>
        <translation>%1（レベル%2に達したのは%4回中%3回）</translation>
    </message>
    <message>
        <source>%1: not in this result</source>
        <translation>%1：この結果にはありません</translation>
    </message>
    <message>
        <source>%1
%2: median %3, p5 to p95 %4 to %5</source>
        <translation>%1
%2：中央値 %3、p5〜p95 %4〜%5</translation>
    </message>
    <message>
        <source>
レベル %1 reached in %2 of %3 runs</source>
        <translation>
レベル%1に達したのは%3回中%2回</translation>
    </message>
    <message>
        <source>%1 low</source>
        <translation>%1 下限</translation>
    </message>
    <message>
        <source>%1 high</source>
        <translation>%1 上限</translation>
    </message>
    <message>
        <source>run %1</source>
        <translation>実行 %1</translation>
    </message>
    <message>
        <source>won</source>
        <translation>勝ち</translation>
    </message>
    <message>
        <source>fled</source>
        <translation>逃亡</translation>
    </message>
    <message>
        <source>killed</source>
        <translation>死亡</translation>
    </message>
    <message>
        <source>fixed start</source>
        <translation>固定の開始</translation>
    </message>
    <message>
        <source>goal: %1</source>
        <translation>目標: %1</translation>
    </message>
    <message>
        <source>
meets every goal</source>
        <translation>
すべての目標を満たす</translation>
    </message>
    <message>
        <source>outlined: meets every goal</source>
        <translation>枠: すべての目標を満たす</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%2の%1</translation>
    </message>
</context>
<context>
    <name>marrowick::Metric</name>
    <message>
        <source>battles to レベル %1</source>
        <translation>レベル%1までの戦闘回数</translation>
    </message>
    <message>
        <source>battles</source>
        <translation>戦闘回数</translation>
    </message>
    <message>
        <source>steps to レベル %1</source>
        <translation>レベル%1までのステップ数</translation>
    </message>
    <message>
        <source>turn steps</source>
        <translation>ターンのステップ数</translation>
    </message>
    <message>
        <source>deaths before レベル %1</source>
        <translation>レベル%1までの死亡回数</translation>
    </message>
    <message>
        <source>deaths</source>
        <translation>死亡回数</translation>
    </message>
    <message>
        <source>deaths per 1000 battles before レベル %1</source>
        <translation>レベル%1までの戦闘1000回あたりの死亡回数</translation>
    </message>
    <message>
        <source>deaths per 1000 battles</source>
        <translation>戦闘1000回あたりの死亡回数</translation>
    </message>
    <message>
        <source>share of the runs reaching レベル %1</source>
        <translation>レベル%1に達した実行の割合</translation>
    </message>
    <message>
        <source>share of the runs</source>
        <translation>実行の割合</translation>
    </message>
    <message>
        <source>final レベル</source>
        <translation>最終レベル</translation>
    </message>
    <message>
        <source>レベル</source>
        <translation>レベル</translation>
    </message>
    <message>
        <source>final 金</source>
        <translation>最終の金</translation>
    </message>
    <message>
        <source>金</source>
        <translation>金</translation>
    </message>
    <message>
        <source>final HP (maximum)</source>
        <translation>最終のHP（最大）</translation>
    </message>
    <message>
        <source>HP</source>
        <translation>HP</translation>
    </message>
    <message>
        <source>battles in the run</source>
        <translation>実行の戦闘回数</translation>
    </message>
</context>
<context>
    <name>marrowick::Rules</name>
    <message>
        <source>the hero&apos;s HpMax (and HP) at the start</source>
        <translation>開始時の主人公のHpMax(とHP)</translation>
    </message>
    <message>
        <source>the hero&apos;s Strength at the start</source>
        <translation>開始時の主人公のStrength</translation>
    </message>
    <message>
        <source>the hero&apos;s Deffence at the start</source>
        <translation>開始時の主人公のDeffence</translation>
    </message>
    <message>
        <source>the hero&apos;s Speed at the start</source>
        <translation>開始時の主人公のSpeed</translation>
    </message>
    <message>
        <source>the hero reaches level 2 once its experience passes this (at 32767, never)</source>
        <translation>主人公の経験値がこの値を超えるとレベル 2 になる(32767 では決してならない)</translation>
    </message>
    <message>
        <source>at a level-up HpMax grows by trunc(HpMax / this) + 1</source>
        <translation>レベルアップでHpMaxは trunc(HpMax ÷ この値) + 1 増える</translation>
    </message>
    <message>
        <source>at a level-up Strength grows by trunc(Strength / this) + 1</source>
        <translation>レベルアップでStrengthは trunc(Strength ÷ この値) + 1 増える</translation>
    </message>
    <message>
        <source>at a level-up Deffence grows by trunc(Deffence / this) + 1</source>
        <translation>レベルアップでDeffenceは trunc(Deffence ÷ この値) + 1 増える</translation>
    </message>
    <message>
        <source>at a level-up Speed grows by trunc(Speed / this) + 1</source>
        <translation>レベルアップでSpeedは trunc(Speed ÷ この値) + 1 増える</translation>
    </message>
    <message>
        <source>an enemy&apos;s base HpMax grows by this much a level (an enemy has at least 1 HpMax)</source>
        <translation>敵の基本HpMaxはレベルごとにこの値だけ増える(敵のHpMaxは少なくとも 1)</translation>
    </message>
    <message>
        <source>the enemy strength divided by this enters an enemy&apos;s base HpMax</source>
        <translation>敵の強さをこの値で割ったものが敵の基本HpMaxに入る</translation>
    </message>
    <message>
        <source>an enemy&apos;s level divided by this enters its base Strength, Deffence and Speed</source>
        <translation>敵のレベルをこの値で割ったものが基本のStrength、Deffence、Speedに入る</translation>
    </message>
    <message>
        <source>the enemy strength divided by this enters an enemy&apos;s base Strength, Deffence and Speed</source>
        <translation>敵の強さをこの値で割ったものが敵の基本のStrength、Deffence、Speedに入る</translation>
    </message>
    <message>
        <source>an enemy draws this many growth points a level</source>
        <translation>敵はレベルごとにこの数の成長点を引く</translation>
    </message>
    <message>
        <source>the enemy strength divided by this is added to an enemy&apos;s growth draws</source>
        <translation>敵の強さをこの値で割ったものが敵の成長点の数に足される</translation>
    </message>
    <message>
        <source>a growth point drawn for HpMax adds this much HpMax</source>
        <translation>HpMaxに引かれた成長点1つでHpMaxがこの値だけ増える</translation>
    </message>
    <message>
        <source>a blow&apos;s damage is Strength - Deffence spread by this percentage either way</source>
        <translation>一撃のダメージは Strength − Deffence を上下にこの割合(%)だけ散らしたもの</translation>
    </message>
    <message>
        <source>a blow hits when a factor drawn from this percentage to 100 %, times both Speeds summed, reaches the attacker&apos;s Speed (from 50 on, equal Speeds always hit)</source>
        <translation>この割合から 100 % までで引いた係数に両者のSpeedの和を掛け、攻撃側のSpeedに達すれば一撃が当たる(50 以上では同じSpeed同士は必ず当たる)</translation>
    </message>
    <message>
        <source>a night at the inn costs this percentage of the hero&apos;s HpMax, truncated</source>
        <translation>宿屋の一泊は主人公のHpMaxのこの割合(%、切り捨て)</translation>
    </message>
</context>
<context>
    <name>marrowick::RunOptions</name>
    <message>
        <source>Runs at each point</source>
        <translation>各点の実行回数</translation>
    </message>
    <message>
        <source>independent runs, run k from the seed + k</source>
        <translation>独立した実行の回数。k回目はシード + kから</translation>
    </message>
    <message>
        <source>Turn steps per run</source>
        <translation>1回あたりのステップ数</translation>
    </message>
    <message>
        <source>turn steps each run plays</source>
        <translation>1回の実行で進めるターンのステップ数</translation>
    </message>
    <message>
        <source>Seed of the first run</source>
        <translation>最初の実行のシード</translation>
    </message>
    <message>
        <source>the seed of run 0; run k plays from this seed + k</source>
        <translation>0回目の実行のシード。k回目はこのシード + kから</translation>
    </message>
    <message>
        <source>Threads</source>
        <translation>スレッド数</translation>
    </message>
    <message>
        <source>threads playing the runs</source>
        <translation>実行を進めるスレッドの数</translation>
    </message>
    <message>
        <source>A sample every (steps)</source>
        <translation>記録の間隔（ステップ）</translation>
    </message>
    <message>
        <source>record a sample of the hero and the counts every K steps</source>
        <translation>Kステップごとに主人公と回数を記録する</translation>
    </message>
    <message>
        <source>Trajectories</source>
        <translation>軌道の数</translation>
    </message>
    <message>
        <source>Morris trajectories r</source>
        <translation>Morrisの軌道の数 r</translation>
    </message>
</context>
<context>
    <name>marrowick::Settings</name>
    <message>
        <source>速度</source>
        <translation>速度</translation>
    </message>
    <message>
        <source>steps a second</source>
        <translation>1秒あたりのステップ数</translation>
    </message>
    <message>
        <source>The simulator window&apos;s pace, a step every 1000/N ms: it changes the window time only, never what a run does</source>
        <translation>シミュレーター画面の速さ。1000/N ミリ秒ごとに1ステップ。画面での所要時間だけが変わり、実行の結果は変わりません</translation>
    </message>
    <message>
        <source>敵の強さ</source>
        <translation>敵の強さ</translation>
    </message>
    <message>
        <source>What every enemy is built from beside its level: its starting numbers and the range of its growth</source>
        <translation>レベルのほかに敵の強さを決める値。敵の初期値と成長の幅</translation>
    </message>
    <message>
        <source>経験値量</source>
        <translation>経験値量</translation>
    </message>
    <message>
        <source>per enemy level</source>
        <translation>敵のレベルあたり</translation>
    </message>
    <message>
        <source>The experience an enemy gives, for each of its levels</source>
        <translation>敵が与える経験値（敵のレベルごと）</translation>
    </message>
    <message>
        <source>金の量</source>
        <translation>金の量</translation>
    </message>
    <message>
        <source>The money an enemy gives, for each of its levels</source>
        <translation>敵が与える金（敵のレベルごと）</translation>
    </message>
    <message>
        <source>LVUP速度</source>
        <translation>LVUP速度</translation>
    </message>
    <message>
        <source>%</source>
        <translation>％</translation>
    </message>
    <message>
        <source>At each level-up the experience needed for the next becomes this percentage of what it was</source>
        <translation>レベルアップのたびに、次に必要な経験値がそれまでのこの割合（％）になります</translation>
    </message>
    <message>
        <source>宿 below % of HP</source>
        <translation>宿（HPが％未満）</translation>
    </message>
    <message>
        <source>% of HP</source>
        <translation>HPの％</translation>
    </message>
    <message>
        <source>The hero stays at the inn when HP falls below this percentage of its maximum</source>
        <translation>HPが最大値のこの割合を下回ったら宿に泊まります</translation>
    </message>
    <message>
        <source>逃亡 below % of HP</source>
        <translation>逃亡（HPが％未満）</translation>
    </message>
    <message>
        <source>The hero flees when HP falls below this percentage of its maximum</source>
        <translation>HPが最大値のこの割合を下回ったら逃げます</translation>
    </message>
</context>
<context>
    <name>marrowick::lab::BattlesModel</name>
    <message>
        <source>Battle</source>
        <translation>戦闘</translation>
    </message>
    <message>
        <source>First step</source>
        <translation>開始ステップ</translation>
    </message>
    <message>
        <source>Last step</source>
        <translation>終了ステップ</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>結果</translation>
    </message>
    <message>
        <source>Inn stays before</source>
        <translation>直前の宿泊</translation>
    </message>
    <message>
        <source>Enemy レベル</source>
        <translation>敵のレベル</translation>
    </message>
    <message>
        <source>Enemy HP</source>
        <translation>敵のHP</translation>
    </message>
    <message>
        <source>Enemy 筋力</source>
        <translation>敵の筋力</translation>
    </message>
    <message>
        <source>Enemy 打たれ強さ</source>
        <translation>敵の打たれ強さ</translation>
    </message>
    <message>
        <source>Enemy 瞬発力</source>
        <translation>敵の瞬発力</translation>
    </message>
    <message>
        <source>HP at the start</source>
        <translation>開始時のHP</translation>
    </message>
    <message>
        <source>HP at the end</source>
        <translation>終了時のHP</translation>
    </message>
    <message>
        <source>レベル after</source>
        <translation>戦闘後のレベル</translation>
    </message>
    <message>
        <source>経験値 after</source>
        <translation>戦闘後の経験値</translation>
    </message>
    <message>
        <source>金 after</source>
        <translation>戦闘後の金</translation>
    </message>
</context>
<context>
    <name>marrowick::lab::GoalEditor</name>
    <message>
        <source>in</source>
        <translation>範囲</translation>
    </message>
    <message>
        <source>Goals</source>
        <translation>目標</translation>
    </message>
    <message>
        <source>&amp;Add a goal</source>
        <translation>目標を追加(&amp;A)</translation>
    </message>
    <message>
        <source>Goal %1: statistic</source>
        <translation>目標%1: 統計量</translation>
    </message>
    <message>
        <source>Goal %1: metric</source>
        <translation>目標%1: 指標</translation>
    </message>
    <message>
        <source>Goal %1: level N</source>
        <translation>目標%1: レベル N</translation>
    </message>
    <message>
        <source>Goal %1: operator</source>
        <translation>目標%1: 演算子</translation>
    </message>
    <message>
        <source>Goal %1: value</source>
        <translation>目標%1: 値</translation>
    </message>
    <message>
        <source>Goal %1: upper end</source>
        <translation>目標%1: 上限</translation>
    </message>
    <message>
        <source>Remove goal %1</source>
        <translation>目標%1を削除</translation>
    </message>
    <message>
        <source>Add a goal to search for.</source>
        <translation>探索する目標を追加してください。</translation>
    </message>
</context>
<context>
    <name>marrowick::lab::HistoryPanel</name>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>When</source>
        <translation>日時</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>点の数</translation>
    </message>
    <message>
        <source>Runs</source>
        <translation>実行回数</translation>
    </message>
    <message>
        <source>Steps</source>
        <translation>ステップ数</translation>
    </message>
    <message>
        <source>Stored runs</source>
        <translation>保存された実行</translation>
    </message>
    <message>
        <source>Search the stored runs</source>
        <translation>保存された実行を検索</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>Rename…</source>
        <translation>名前を変更…</translation>
    </message>
    <message>
        <source>Delete…</source>
        <translation>削除…</translation>
    </message>
    <message>
        <source>Duplicate settings</source>
        <translation>設定を複製</translation>
    </message>
    <message>
        <source>Compare two</source>
        <translation>2つを比較</translation>
    </message>
    <message>
        <source>Balance lab — Marrowick</source>
        <translation>バランスラボ — Marrowick</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>名前を変更</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>名前：</translation>
    </message>
    <message>
        <source>The history cannot be used, so runs are not kept until this is fixed: %1. The file is left as it is.</source>
        <translation>履歴を使えないため、直るまで実行は保存されません：%1。ファイルはそのままです。</translation>
    </message>
    <message>
        <source>Select two stored runs to compare.</source>
        <translation>比較する保存済みの実行を2つ選んでください。</translation>
    </message>
    <message>
        <source>Sweep #%1 holds no points: there is nothing to show.</source>
        <translation>スイープ #%1 には点がありません。表示するものがありません。</translation>
    </message>
    <message>
        <source>The history can only be read here, so runs are not kept: %1.</source>
        <translation>この履歴はここでは読むことしかできないため、実行は保存されません: %1。</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>ほか%1件</translation>
    </message>
    <message>
        <source>Delete the stored sweep %1? This cannot be undone.</source>
        <translation>保存されたスイープ %1 を削除しますか？元に戻せません。</translation>
    </message>
    <message>
        <source>Delete these %1 stored sweeps: %2? This cannot be undone.</source>
        <translation>保存されたスイープ%1件（%2）を削除しますか？元に戻せません。</translation>
    </message>
    <message>
        <source>Sweep #%1 is no longer in the history.</source>
        <translation>スイープ #%1 はもう履歴にありません。</translation>
    </message>
    <message>
        <source>there was not enough memory to open it</source>
        <translation>開くのに十分なメモリーがありませんでした</translation>
    </message>
    <message>
        <source>Opening %1…</source>
        <translation>%1を開いています…</translation>
    </message>
    <message>
        <source>shard %1/%2: %3</source>
        <translation>シャード %1/%2: %3</translation>
    </message>
    <message>
        <source>Goals</source>
        <translation>目標</translation>
    </message>
    <message>
        <source>Tune: %1</source>
        <translation>調整: %1</translation>
    </message>
    <message>
        <source>Damaged: %1</source>
        <translation>壊れている: %1</translation>
    </message>
    <message>
        <source>What matters: %1</source>
        <translation>何が効くか: %1</translation>
    </message>
    <message>
        <source>what moves %1</source>
        <translation>%1を動かすもの</translation>
    </message>
    <message>
        <source>the history is not open</source>
        <translation>履歴が開いていません</translation>
    </message>
    <message>
        <source>A tune or a screening has no points to compare; choose two sweeps or runs.</source>
        <translation>調整や選別には比べる点がありません。スイープか実行を2つ選んでください。</translation>
    </message>
    <message>
        <source>%1; rules %2</source>
        <translation>%1、ルール %2</translation>
    </message>
</context>
<context>
    <name>marrowick::lab::LabWindow</name>
    <message>
        <source>Balance lab — Marrowick</source>
        <translation>バランスラボ — Marrowick</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>実行</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>中止</translation>
    </message>
    <message>
        <source>The history cannot be used: runs are not kept.</source>
        <translation>履歴を使えません：実行は保存されません。</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>ファイル(&amp;F)</translation>
    </message>
    <message>
        <source>Export chart as &amp;PNG…</source>
        <translation>グラフをPNGで書き出す(&amp;P)…</translation>
    </message>
    <message>
        <source>PNG images (*.png)</source>
        <translation>PNG画像 (*.png)</translation>
    </message>
    <message>
        <source>Export chart as &amp;SVG…</source>
        <translation>グラフをSVGで書き出す(&amp;S)…</translation>
    </message>
    <message>
        <source>SVG drawings (*.svg)</source>
        <translation>SVG図 (*.svg)</translation>
    </message>
    <message>
        <source>Export chart data as &amp;CSV…</source>
        <translation>グラフのデータをCSVで書き出す(&amp;C)…</translation>
    </message>
    <message>
        <source>Export chart data</source>
        <translation>グラフのデータを書き出す</translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <translation>CSV (*.csv)</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>閉じる(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>実行(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>中止(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;History</source>
        <translation>履歴(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>開く(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Compare two</source>
        <translation>2つを比較(&amp;C)</translation>
    </message>
    <message>
        <source>%1 of %2 points, about %3 s left</source>
        <translation>%2点中%1点、残り約%3秒</translation>
    </message>
    <message>
        <source>Cancelled: nothing was kept.</source>
        <translation>中止しました：何も保存していません。</translation>
    </message>
    <message>
        <source>Export chart</source>
        <translation>グラフを書き出す</translation>
    </message>
    <message>
        <source>Stopped, nothing was kept: %1.</source>
        <translation>止まりました。何も保存されていません: %1。</translation>
    </message>
    <message>
        <source>The settings are copied into the form.</source>
        <translation>設定をフォームに写しました。</translation>
    </message>
    <message>
        <source>Copied, except: %1</source>
        <translation>写しました。ただし写せなかったもの：%1</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>表示(&amp;V)</translation>
    </message>
    <message>
        <source>&amp;Trajectory</source>
        <translation>推移(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Milestones</source>
        <translation>到達レベル(&amp;M)</translation>
    </message>
    <message>
        <source>&amp;Sweep</source>
        <translation>スイープ(&amp;S)</translation>
    </message>
    <message>
        <source>Show the chart as a &amp;table</source>
        <translation>グラフを表で表示(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Reset zoom</source>
        <translation>拡大を元に戻す(&amp;R)</translation>
    </message>
    <message>
        <source>Show the &amp;history</source>
        <translation>履歴を表示(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;Rename…</source>
        <translation>名前を変更(&amp;R)…</translation>
    </message>
    <message>
        <source>&amp;Delete…</source>
        <translation>削除(&amp;D)…</translation>
    </message>
    <message>
        <source>D&amp;uplicate settings</source>
        <translation>設定を複製(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Search</source>
        <translation>検索(&amp;S)</translation>
    </message>
    <message>
        <source>Done, but not kept in the history: %1</source>
        <translation>終わりましたが、履歴に保存できませんでした：%1</translation>
    </message>
    <message>
        <source>Done: showing %1</source>
        <translation>終わりました：%1を表示中</translation>
    </message>
    <message>
        <source>there is no result to export</source>
        <translation>書き出す結果がありません</translation>
    </message>
    <message>
        <source>this tab has no chart</source>
        <translation>このタブにはグラフがありません</translation>
    </message>
    <message>
        <source>Could not write %1: %2</source>
        <translation>%1に書き込めませんでした：%2</translation>
    </message>
    <message>
        <source>The r&amp;uns behind the chart</source>
        <translation>グラフの元になった実行(&amp;U)</translation>
    </message>
    <message>
        <source>What &amp;matters…</source>
        <translation>何が効くか(&amp;M)…</translation>
    </message>
    <message>
        <source>T&amp;une</source>
        <translation>調整(&amp;U)</translation>
    </message>
    <message>
        <source>Tune</source>
        <translation>調整</translation>
    </message>
    <message>
        <source>The settings are in the form.</source>
        <translation>設定をフォームに入れました。</translation>
    </message>
    <message>
        <source>Not kept in the history: %1</source>
        <translation>履歴に保存できませんでした: %1</translation>
    </message>
    <message>
        <source>The stored tune cannot be read: %1</source>
        <translation>保存された調整を読めません: %1</translation>
    </message>
    <message>
        <source>The stored screening cannot be read: %1</source>
        <translation>保存された選別を読めません: %1</translation>
    </message>
    <message>
        <source>&amp;Run the form&apos;s settings</source>
        <translation>フォームの設定で実行(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Search for the goals</source>
        <translation>目標に合う設定を探す(&amp;S)</translation>
    </message>
    <message>
        <source>%1 tab</source>
        <translation>%1 タブ</translation>
    </message>
    <message numerus="yes">
        <source>Running %n points…</source>
        <translation>
            <numerusform>%n 点を実行中…</numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>編集(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Undo the settings copied into the form</source>
        <translation>フォームに写した設定を元に戻す(&amp;U)</translation>
    </message>
    <message>
        <source>The form&apos;s settings are back as they were.</source>
        <translation>フォームの設定を元に戻しました。</translation>
    </message>
    <message>
        <source>the Tune tab has no search to export</source>
        <translation>調整タブに書き出す探索がありません</translation>
    </message>
    <message>
        <source>The history is hidden to give the charts room: Ctrl+H shows it.</source>
        <translation>グラフの場所を空けるため履歴を隠しています。Ctrl+Hで表示します。</translation>
    </message>
</context>
<context>
    <name>marrowick::lab::MetricChoice</name>
    <message>
        <source>Metric</source>
        <translation>指標</translation>
    </message>
    <message>
        <source>Level N</source>
        <translation>レベル N</translation>
    </message>
    <message>
        <source>Statistic</source>
        <translation>統計量</translation>
    </message>
</context>
<context>
    <name>marrowick::lab::MilestoneModel</name>
    <message>
        <source>レベル</source>
        <translation>レベル</translation>
    </message>
    <message>
        <source>battles (median)</source>
        <translation>戦闘回数（中央値）</translation>
    </message>
    <message>
        <source>deaths on the way</source>
        <translation>途中の死亡回数</translation>
    </message>
    <message>
        <source>reached</source>
        <translation>到達</translation>
    </message>
    <message>
        <source>B − A battles</source>
        <translation>戦闘回数の差 B − A</translation>
    </message>
    <message>
        <source>B − A battles %</source>
        <translation>戦闘回数の差 B − A（%）</translation>
    </message>
    <message>
        <source>B − A deaths</source>
        <translation>死亡回数の差 B − A</translation>
    </message>
    <message>
        <source>B − A deaths %</source>
        <translation>死亡回数の差 B − A（%）</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%2回中%1回</translation>
    </message>
</context>
<context>
    <name>marrowick::lab::PointPicker</name>
    <message>
        <source>The point shown: its %1</source>
        <translation>表示する点の%1</translation>
    </message>
</context>
<context>
    <name>marrowick::lab::ResultViews</name>
    <message>
        <source>auto</source>
        <translation>自動</translation>
    </message>
    <message>
        <source>Trajectory</source>
        <translation>推移</translation>
    </message>
    <message>
        <source>Milestones</source>
        <translation>到達レベル</translation>
    </message>
    <message>
        <source>Sweep</source>
        <translation>スイープ</translation>
    </message>
    <message>
        <source>Metric</source>
        <translation>指標</translation>
    </message>
    <message>
        <source>Against</source>
        <translation>横軸</translation>
    </message>
    <message>
        <source>against steps</source>
        <translation>ステップに対して</translation>
    </message>
    <message>
        <source>against battles</source>
        <translation>戦闘回数に対して</translation>
    </message>
    <message>
        <source>Logarithmic axis</source>
        <translation>対数軸</translation>
    </message>
    <message>
        <source>Level N</source>
        <translation>レベル N</translation>
    </message>
    <message>
        <source>N = %1</source>
        <translation>N = %1</translation>
    </message>
    <message>
        <source>Colour scale</source>
        <translation>色の目盛り</translation>
    </message>
    <message>
        <source>linear colours</source>
        <translation>線形の色</translation>
    </message>
    <message>
        <source>logarithmic colours</source>
        <translation>対数の色</translation>
    </message>
    <message>
        <source>colours by rank</source>
        <translation>順位による色</translation>
    </message>
    <message>
        <source>Colour range from</source>
        <translation>色の範囲の下限</translation>
    </message>
    <message>
        <source>Colour range to</source>
        <translation>色の範囲の上限</translation>
    </message>
    <message>
        <source>from</source>
        <translation>から</translation>
    </message>
    <message>
        <source>to</source>
        <translation>まで</translation>
    </message>
    <message>
        <source>%1, as a table</source>
        <translation>%1（表）</translation>
    </message>
    <message>
        <source>The runs behind the point, worst first by %1</source>
        <translation>この点の実行を%1の悪い順に表示</translation>
    </message>
    <message>
        <source>%1 at step %2</source>
        <translation>ステップ%2での%1</translation>
    </message>
    <message>
        <source>A and B vary different settings (A: %1; B: %2), so their sweeps share no axis to draw them on. The Trajectory and Milestones tabs compare the points chosen above.</source>
        <translation>AとBは別々の設定を変えています（A：%1、B：%2）。そのためスイープを同じ軸に描けません。推移と到達レベルのタブで、上で選んだ点どうしを比べられます。</translation>
    </message>
    <message>
        <source>Showing %1</source>
        <translation>%1を表示中</translation>
    </message>
    <message>
        <source>runs %1 → %2</source>
        <translation>実行回数 %1 → %2</translation>
    </message>
    <message>
        <source>steps %1 → %2</source>
        <translation>ステップ数 %1 → %2</translation>
    </message>
    <message>
        <source>seed %1 → %2</source>
        <translation>シード %1 → %2</translation>
    </message>
    <message>
        <source>none</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>A and B: the points shown have the same settings and runs.</source>
        <translation>AとB：表示中の点は設定も実行も同じです。</translation>
    </message>
    <message>
        <source>From A to B: %1.</source>
        <translation>AからBへ：%1。</translation>
    </message>
    <message>
        <source>Comparing A %1 with B %2</source>
        <translation>A %1とB %2を比較中</translation>
    </message>
    <message>
        <source>the rule %1 %2 → %3</source>
        <translation>ルール %1 %2 → %3</translation>
    </message>
</context>
<context>
    <name>marrowick::lab::RuleRange</name>
    <message>
        <source>A constant of the rules</source>
        <translation>ルールの定数</translation>
    </message>
    <message>
        <source>Search one constant of the rules beside the settings</source>
        <translation>設定と並べてルールの定数を1つ探索する</translation>
    </message>
    <message>
        <source>Constant of the rules searched</source>
        <translation>探索するルールの定数</translation>
    </message>
    <message>
        <source>The constant from</source>
        <translation>定数の下限</translation>
    </message>
    <message>
        <source>The constant to</source>
        <translation>定数の上限</translation>
    </message>
    <message>
        <source>The range of %1 must hold two values or more.</source>
        <translation>%1 の範囲には2つ以上の値が必要です。</translation>
    </message>
</context>
<context>
    <name>marrowick::lab::RunWindow</name>
    <message>
        <source>HP</source>
        <translation>HP</translation>
    </message>
    <message>
        <source>レベル</source>
        <translation>レベル</translation>
    </message>
    <message>
        <source>金</source>
        <translation>金</translation>
    </message>
    <message>
        <source>Run %1 (seed %2)</source>
        <translation>実行 %1（シード %2）</translation>
    </message>
    <message>
        <source>Run %1</source>
        <translation>実行 %1</translation>
    </message>
    <message>
        <source>Battles</source>
        <translation>戦闘</translation>
    </message>
    <message>
        <source>Show the battles</source>
        <translation>表示する戦闘</translation>
    </message>
    <message>
        <source>All battles</source>
        <translation>すべての戦闘</translation>
    </message>
    <message>
        <source>Won</source>
        <translation>勝ち</translation>
    </message>
    <message>
        <source>Fled</source>
        <translation>逃亡</translation>
    </message>
    <message>
        <source>Killed</source>
        <translation>死亡</translation>
    </message>
    <message>
        <source>After an inn stay</source>
        <translation>宿泊の後</translation>
    </message>
    <message>
        <source>&amp;Show:</source>
        <translation>表示(&amp;S)：</translation>
    </message>
    <message>
        <source>Chart of</source>
        <translation>グラフの項目</translation>
    </message>
    <message>
        <source>&amp;Chart of:</source>
        <translation>グラフ(&amp;C)：</translation>
    </message>
    <message>
        <source>%1 over the run&apos;s steps; deaths and flights marked</source>
        <translation>実行のステップごとの%1（死亡と逃亡に印）</translation>
    </message>
    <message>
        <source>death</source>
        <translation>死亡</translation>
    </message>
    <message>
        <source>flight</source>
        <translation>逃亡</translation>
    </message>
    <message>
        <source>turn steps</source>
        <translation>ターンのステップ数</translation>
    </message>
</context>
<context>
    <name>marrowick::lab::RunsModel</name>
    <message>
        <source>Rank</source>
        <translation>順位</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>実行</translation>
    </message>
    <message>
        <source>Seed</source>
        <translation>シード</translation>
    </message>
    <message>
        <source>Deaths at step %1</source>
        <translation>ステップ %1 の死亡</translation>
    </message>
    <message>
        <source>Battles at step %1</source>
        <translation>ステップ %1 の戦闘</translation>
    </message>
    <message>
        <source>レベル at step %1</source>
        <translation>ステップ %1 のレベル</translation>
    </message>
    <message>
        <source>金 at step %1</source>
        <translation>ステップ %1 の金</translation>
    </message>
</context>
<context>
    <name>marrowick::lab::RunsWindow</name>
    <message>
        <source>&amp;Draw the chosen runs on the chart</source>
        <translation>選んだ実行をグラフに描く(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Open the run</source>
        <translation>実行を開く(&amp;O)</translation>
    </message>
    <message>
        <source>Runs</source>
        <translation>実行</translation>
    </message>
    <message>
        <source>Runs at %1</source>
        <translation>%1の実行</translation>
    </message>
    <message>
        <source>The %1 runs, worst first by %2; each plays again from its seed.</source>
        <translation>%1回の実行を%2の悪い順に並べています。それぞれシードから再生します。</translation>
    </message>
    <message>
        <source>Runs, worst first by %1</source>
        <translation>%1の悪い順の実行</translation>
    </message>
    <message numerus="yes">
        <source>Playing the %n runs again…</source>
        <translation>
            <numerusform>%n 回の実行をもう一度再生中…</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>marrowick::lab::SettingsForm</name>
    <message>
        <source>under a second</source>
        <translation>1秒未満</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Runs</source>
        <translation>実行回数</translation>
    </message>
    <message>
        <source>about 200 a run</source>
        <translation>1回あたり約200</translation>
    </message>
    <message>
        <source>Sweep</source>
        <translation>スイープ</translation>
    </message>
    <message>
        <source>No sweep: one point</source>
        <translation>スイープなし：1点</translation>
    </message>
    <message>
        <source>One setting</source>
        <translation>設定1つ</translation>
    </message>
    <message>
        <source>Two settings (a grid)</source>
        <translation>設定2つ（格子）</translation>
    </message>
    <message>
        <source>from</source>
        <translation>から</translation>
    </message>
    <message>
        <source>to</source>
        <translation>まで</translation>
    </message>
    <message>
        <source>by</source>
        <translation>刻み</translation>
    </message>
    <message>
        <source>The two axes of a grid must be two different settings.</source>
        <translation>格子の2つの軸は別々の設定にしてください。</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>about %1</source>
        <translation>約 %1</translation>
    </message>
    <message>
        <source>1 point</source>
        <translation>1点</translation>
    </message>
    <message>
        <source>%1 points</source>
        <translation>%1点</translation>
    </message>
    <message>
        <source>%1 × %2 runs × %3 steps: %4 on %5 threads</source>
        <translation>%1 × %2回 × %3ステップ：%5スレッドで%4</translation>
    </message>
    <message>
        <source>Setting swept, axis %1</source>
        <translation>スイープする設定、軸%1</translation>
    </message>
    <message>
        <source>Axis %1 %2</source>
        <translation>軸%1 %2</translation>
    </message>
    <message>
        <source>%1 %2 is more than the form holds (%3)</source>
        <translation>%1 %2 はフォームの上限（%3）を超えています</translation>
    </message>
    <message>
        <source>steps</source>
        <translation>ステップ</translation>
    </message>
    <message>
        <source>seed</source>
        <translation>シード</translation>
    </message>
    <message>
        <source>sample interval</source>
        <translation>記録の間隔</translation>
    </message>
    <message>
        <source>the axis over %1, as the form sweeps two settings at most</source>
        <translation>%1の軸（フォームでスイープできる設定は2つまで）</translation>
    </message>
    <message>
        <source>%1 takes %2, which is no even range from, to and by</source>
        <translation>%1は%2をとり、等間隔の範囲（から・まで・刻み）になりません</translation>
    </message>
    <message>
        <source>%1 points are more than the %2 the lab keeps at once; marrowick-sim sweep runs larger grids</source>
        <translation>%1点は、ラボが一度に保てる%2点を超えています。より大きな格子はmarrowick-sim sweepで実行できます</translation>
    </message>
    <message>
        <source>%1. %2</source>
        <comment>the estimate, then why Run would refuse it</comment>
        <translation>%1。%2</translation>
    </message>
    <message>
        <source>Rules</source>
        <translation>ルール</translation>
    </message>
    <message>
        <source>the game&apos;s own</source>
        <translation>ゲーム本来のもの</translation>
    </message>
    <message>
        <source>Rules: %1</source>
        <translation>ルール: %1</translation>
    </message>
    <message>
        <source>Show the constants</source>
        <translation>定数を表示</translation>
    </message>
    <message>
        <source>Every constant of the rules, each within its range</source>
        <translation>ルールのすべての定数、それぞれその範囲内で</translation>
    </message>
</context>
<context>
    <name>marrowick::lab::StepThrough</name>
    <message>
        <source>◀ &amp;Previous step</source>
        <translation>◀ 前のステップ(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Next step ▶</source>
        <translation>次のステップ(&amp;N) ▶</translation>
    </message>
    <message>
        <source>Next &amp;battle</source>
        <translation>次の戦闘(&amp;B)</translation>
    </message>
    <message>
        <source>Next &amp;death</source>
        <translation>次の死亡(&amp;D)</translation>
    </message>
    <message>
        <source>Step %1 of %2, battle %3 (steps %4 to %5)</source>
        <translation>ステップ %1 / %2、戦闘 %3（ステップ %4〜%5）</translation>
    </message>
    <message>
        <source>Step %1 of %2</source>
        <translation>ステップ %1 / %2</translation>
    </message>
    <message>
        <source>Step %1</source>
        <translation>ステップ %1</translation>
    </message>
    <message>
        <source>no battle after this step</source>
        <translation>このステップの後に戦闘はありません</translation>
    </message>
    <message>
        <source>no death after this step</source>
        <translation>このステップの後に死亡はありません</translation>
    </message>
    <message>
        <source>The simulator window opens at step %1, paused</source>
        <translation>シミュレーター画面をステップ%1で停止したまま開きます</translation>
    </message>
    <message>
        <source>The simulator window could not be started</source>
        <translation>シミュレーター画面を起動できませんでした</translation>
    </message>
    <message>
        <source>Open in the si&amp;mulator window</source>
        <translation>シミュレーター画面で開く(&amp;M)</translation>
    </message>
</context>
<context>
    <name>marrowick::lab::SweepJob</name>
    <message>
        <source>there was not enough memory for this sweep</source>
        <translation>このスイープにはメモリーが足りませんでした</translation>
    </message>
</context>
<context>
    <name>marrowick::lab::TuneCharts</name>
    <message>
        <source>Best miss so far</source>
        <translation>これまでの最小の外れ</translation>
    </message>
    <message>
        <source>candidates played</source>
        <translation>実行した候補の数</translation>
    </message>
    <message>
        <source>goals&apos; misses summed</source>
        <translation>目標の外れの合計</translation>
    </message>
    <message>
        <source>candidate, in the order played</source>
        <translation>候補（実行した順）</translation>
    </message>
    <message>
        <source>Every candidate&apos;s goals</source>
        <translation>全候補の目標値</translation>
    </message>
    <message>
        <source>Every candidate&apos;s goal</source>
        <translation>全候補の目標値</translation>
    </message>
    <message>
        <source>candidates</source>
        <translation>候補</translation>
    </message>
    <message>
        <source>front</source>
        <translation>フロント</translation>
    </message>
    <message>
        <source>recommended</source>
        <translation>推奨</translation>
    </message>
    <message>
        <source>candidates: one in %1 of %2 drawn</source>
        <translation>候補: %2 件のうち %1 件に 1 件を描画</translation>
    </message>
</context>
<context>
    <name>marrowick::lab::TunePanel</name>
    <message>
        <source>not known</source>
        <translation>不明</translation>
    </message>
    <message>
        <source>met</source>
        <translation>達成</translation>
    </message>
    <message>
        <source>missed by %1</source>
        <translation>%1だけ未達</translation>
    </message>
    <message>
        <source>&amp;Search</source>
        <translation>探索(&amp;S)</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>&amp;Use these settings</source>
        <translation>この設定を使う(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Open its charts</source>
        <translation>グラフを開く(&amp;O)</translation>
    </message>
    <message>
        <source>The best settings found, checked on fresh seeds</source>
        <translation>見つかった最良の設定（新しいシードで確認）</translation>
    </message>
    <message>
        <source>The range of %1 runs downwards.</source>
        <translation>%1の範囲が逆向きです。</translation>
    </message>
    <message>
        <source>Choose at least one setting to search.</source>
        <translation>探索する設定を少なくとも1つ選んでください。</translation>
    </message>
    <message>
        <source>Settings to search</source>
        <translation>探索する設定</translation>
    </message>
    <message>
        <source>%1 from</source>
        <translation>%1 下限</translation>
    </message>
    <message>
        <source>%1 to</source>
        <translation>%1 上限</translation>
    </message>
    <message>
        <source>The others as the form sets them.</source>
        <translation>ほかの設定はフォームのとおりです。</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>探索</translation>
    </message>
    <message>
        <source>Runs of every candidate</source>
        <translation>各候補の実行回数</translation>
    </message>
    <message>
        <source>Steps per run</source>
        <translation>1回の実行のステップ数</translation>
    </message>
    <message>
        <source>Candidates at most</source>
        <translation>候補の上限</translation>
    </message>
    <message>
        <source>S&amp;teps per run:</source>
        <translation>1回のステップ数(&amp;T):</translation>
    </message>
    <message>
        <source>&amp;Budget (candidates):</source>
        <translation>予算（候補数）(&amp;B):</translation>
    </message>
    <message>
        <source>Runs from the form&apos;s seed on; the search&apos;s choices from it too.</source>
        <translation>実行はフォームのシードから始まり、探索の選び方もそのシードによります。</translation>
    </message>
    <message>
        <source>The tuner is not installed beside the game (%1).</source>
        <translation>調整プログラムがゲームと同じ場所にありません（%1）。</translation>
    </message>
    <message numerus="yes">
        <source>%n candidates played</source>
        <translation>
            <numerusform>%n個の候補を実行</numerusform>
        </translation>
    </message>
    <message>
        <source>; best miss %1</source>
        <translation>、最小の外れ %1</translation>
    </message>
    <message>
        <source>; at most about %1 s left</source>
        <translation>、残り最大約%1秒</translation>
    </message>
    <message>
        <source>The search failed: %1</source>
        <translation>探索に失敗しました: %1</translation>
    </message>
    <message numerus="yes">
        <source>%1: %n candidates played; checked on %2 fresh runs.</source>
        <translation>
            <numerusform>%1: %n個の候補を実行し、新しい%2回の実行で確認しました。</numerusform>
        </translation>
    </message>
    <message>
        <source>The goal %1 is unreachable in %2 steps.</source>
        <translation>目標 %1 は%2ステップでは到達できません。</translation>
    </message>
    <message>
        <source>The recommended setting is marked ★.</source>
        <translation>推奨する設定に★を付けています。</translation>
    </message>
    <message>
        <source>No setting met every goal on the fresh seeds; the nearest are listed.</source>
        <translation>新しいシードですべての目標を満たす設定はありませんでした。最も近いものを示します。</translation>
    </message>
    <message>
        <source>Every goal</source>
        <translation>すべての目標</translation>
    </message>
    <message>
        <source>%1 [%2, %3] %4</source>
        <translation>%1 [%2, %3] %4</translation>
    </message>
    <message>
        <source>★ recommended: met</source>
        <translation>★ 推奨: 達成</translation>
    </message>
    <message>
        <source>missed</source>
        <translation>未達</translation>
    </message>
    <message>
        <source>Choose a row of the table first.</source>
        <translation>先に表の行を選んでください。</translation>
    </message>
    <message>
        <source>uncertain</source>
        <translation>不確か</translation>
    </message>
    <message numerus="yes">
        <source>%1: %n candidates played; compared on %2 fresh runs, the one chosen confirmed on %3 runs of its own.</source>
        <translation>
            <numerusform>%1: %n個の候補を実行し、新しい%2回の実行で比べ、選んだものを別の%3回の実行で確かめました。</numerusform>
        </translation>
    </message>
    <message>
        <source>No setting was confirmed on every goal: ★ marks the one nearest to meeting them.</source>
        <translation>すべての目標を確かめられた設定はありませんでした。★は満たすのに最も近いものです。</translation>
    </message>
    <message>
        <source>Knife edge: only %1 %2 meets every goal.</source>
        <translation>際どい設定: すべての目標を満たすのは%1が%2のときだけです。</translation>
    </message>
    <message>
        <source>★ nearest</source>
        <translation>★ 最も近い</translation>
    </message>
    <message numerus="yes">
        <source>Searching for %n candidates…</source>
        <translation>
            <numerusform>%n 個までの候補を探索中…</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Stopped after %n candidates; the best so far is listed, not checked on fresh seeds.</source>
        <translation>
            <numerusform>%n個の候補で停止しました。ここまでの最良を挙げます(新しいシードでは未確認)。</numerusform>
        </translation>
    </message>
    <message>
        <source>Stopped before any candidate was played.</source>
        <translation>候補を一つも実行しないうちに停止しました。</translation>
    </message>
    <message>
        <source>best so far, on the search&apos;s seeds: not checked</source>
        <translation>ここまでの最良(探索のシード): 未確認</translation>
    </message>
    <message>
        <source>Every candidate, as a table</source>
        <translation>すべての候補(表)</translation>
    </message>
    <message>
        <source>Ru&amp;ns of each candidate:</source>
        <translation>各候補の実行回数(&amp;N):</translation>
    </message>
    <message>
        <source>Best miss</source>
        <translation>最良の外れ</translation>
    </message>
    <message>
        <source>Candidates</source>
        <translation>候補</translation>
    </message>
</context>
<context>
    <name>marrowick::lab::WhatMatters</name>
    <message>
        <source>&amp;Screen the settings</source>
        <translation>設定を調べる(&amp;S)</translation>
    </message>
    <message>
        <source>What matters</source>
        <translation>何が効くか</translation>
    </message>
    <message>
        <source>Trajectories</source>
        <translation>軌道の数</translation>
    </message>
    <message>
        <source>&amp;Metric:</source>
        <translation>指標(&amp;M)：</translation>
    </message>
    <message>
        <source>&amp;Level N:</source>
        <translation>レベル N(&amp;L)：</translation>
    </message>
    <message>
        <source>S&amp;tatistic:</source>
        <translation>統計量(&amp;T)：</translation>
    </message>
    <message>
        <source>T&amp;rajectories:</source>
        <translation>軌道の数(&amp;R)：</translation>
    </message>
    <message>
        <source>at its minimum</source>
        <translation>最小のとき</translation>
    </message>
    <message>
        <source>at its maximum</source>
        <translation>最大のとき</translation>
    </message>
    <message>
        <source>change from the base point</source>
        <translation>基準点からの変化</translation>
    </message>
    <message>
        <source>μ*</source>
        <translation>μ*</translation>
    </message>
    <message>
        <source>σ</source>
        <translation>σ</translation>
    </message>
    <message>
        <source>%1 points of %2 runs × %3 steps played. A setting that cannot change the metric shows 0.</source>
        <translation>%1点で%2回×%3ステップを実行しました。指標を変えられない設定は0になります。</translation>
    </message>
    <message>
        <source>%1 at its minimum</source>
        <translation>%1が最小のとき</translation>
    </message>
    <message>
        <source>%1 at its maximum</source>
        <translation>%1が最大のとき</translation>
    </message>
    <message>
        <source>Not known, drawn as no change: %1.</source>
        <translation>値が得られず、変化なしとして描いたもの：%1。</translation>
    </message>
    <message>
        <source>%1 (%2 at the base point): each setting at its ends</source>
        <translation>%1（基準点で %2）：各設定を両端にしたとき</translation>
    </message>
    <message>
        <source>μ*: how much a setting moves it; σ: how much that depends on the others</source>
        <translation>μ*：設定が動かす大きさ、σ：ほかの設定による違い</translation>
    </message>
    <message>
        <source>The base point, the runs and the steps are the form&apos;s as they stand when Screen is pressed.</source>
        <translation>基準点、実行回数、ステップ数は、スクリーニングを押したときのフォームの値です。</translation>
    </message>
    <message>
        <source>Base point: %1.</source>
        <translation>基準点: %1。</translation>
    </message>
    <message>
        <source>The tornado answers around the base point alone; μ* the average effect over the whole space, and σ, the sample standard deviation of the effects, how much it depends on the other settings.</source>
        <translation>トルネード図は基準点のまわりだけを答えます。μ*は空間全体での平均の効果、σは効果の標本標準偏差で、ほかの設定にどれだけ左右されるかを示します。</translation>
    </message>
    <message>
        <source>The metric stood at its 16-bit limit, 32767, at %1 of %2 points: the settings are not ranked.</source>
        <translation>指標は%2点中%1点で16ビットの上限32767にありました。設定は順位づけしません。</translation>
    </message>
    <message>
        <source>%1 and %2, the top two, cannot be told apart: their μ* intervals overlap.</source>
        <translation>上位の%1と%2は区別できません。μ*の区間が重なっています。</translation>
    </message>
    <message>
        <source>%1 %2 of %3</source>
        <translation>%1 %3回中%2回</translation>
    </message>
    <message>
        <source>Moves with an end where the metric is unknown: %1; it is undefined over much of their ranges, and more steps may reach it.</source>
        <translation>指標が分からない端を持つ移動: %1。範囲の多くで指標が定まりません。ステップを増やすと届くかもしれません。</translation>
    </message>
    <message>
        <source>E&amp;xport</source>
        <translation>書き出す(&amp;X)</translation>
    </message>
    <message>
        <source>Tornado chart as &amp;PNG…</source>
        <translation>トルネード図をPNGで書き出す(&amp;P)…</translation>
    </message>
    <message>
        <source>PNG images (*.png)</source>
        <translation>PNG画像 (*.png)</translation>
    </message>
    <message>
        <source>Tornado chart as &amp;SVG…</source>
        <translation>トルネード図をSVGで書き出す(&amp;S)…</translation>
    </message>
    <message>
        <source>SVG drawings (*.svg)</source>
        <translation>SVG図 (*.svg)</translation>
    </message>
    <message>
        <source>μ*–σ chart as P&amp;NG…</source>
        <translation>μ*–σ図をPNGで書き出す(&amp;N)…</translation>
    </message>
    <message>
        <source>μ*–σ chart as S&amp;VG…</source>
        <translation>μ*–σ図をSVGで書き出す(&amp;V)…</translation>
    </message>
    <message>
        <source>Numbers as &amp;CSV…</source>
        <translation>数値をCSVで書き出す(&amp;C)…</translation>
    </message>
    <message>
        <source>nothing is screened yet</source>
        <translation>まだ何も調べていません</translation>
    </message>
    <message>
        <source>Export chart</source>
        <translation>グラフを書き出す</translation>
    </message>
    <message>
        <source>Could not write %1: %2</source>
        <translation>%1に書き込めませんでした：%2</translation>
    </message>
    <message>
        <source>Export the numbers</source>
        <translation>数値を書き出す</translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <translation>CSV (*.csv)</translation>
    </message>
    <message>
        <source>The metric stood at the highest level the level-up pace allows at %1 of %2 points: the settings are not ranked.</source>
        <translation>指標は%2点中%1点でLVUP速度の許す最高レベルにありました。設定は順位づけしません。</translation>
    </message>
    <message>
        <source>Tornado</source>
        <translation>トルネード図</translation>
    </message>
    <message>
        <source>μ*–σ</source>
        <translation>μ*–σ</translation>
    </message>
    <message>
        <source>%1 % screened</source>
        <translation>%1 % 選別済み</translation>
    </message>
    <message>
        <source>Screened: %1</source>
        <translation>選別しました: %1</translation>
    </message>
    <message>
        <source>Screening the settings…</source>
        <translation>設定を選別中…</translation>
    </message>
    <message>
        <source>no setting moves it from the base point</source>
        <translation>基準点から動かす設定はありません</translation>
    </message>
    <message>
        <source>%1 moves it most, from %2 to %3</source>
        <translation>最も動かすのは %1 (%2 から %3)</translation>
    </message>
</context>
</TS>
