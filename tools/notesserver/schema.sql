-- The notes database: tables and the routines the atlas calls. Loaded again
-- at every start of an instance: the routines are replaced, the tables and
-- their data kept (a table made by an earlier version is changed in place).
--
-- Enforced here: the atlas's account may only EXECUTE the eight routines
-- (granted by scripts/notes-server.sh), never read or change a table, so
-- passwords (kept only as salted, iterated SHA-256 with each user's work
-- factor) never leave the server; a post or a vote needs a confirmed user; a
-- vote is 20 to 100 in steps of 20, on a note that exists and is not the
-- voter's own, one per user and note; addresses and nicknames are unique; a
-- user is confirmed only through the mail service's account with the mailed
-- code.
--
-- Not enforced: who is asking. The routines take the user ID the program
-- sends (posting, voting, the MINE list) with no password or session, and
-- editMessage and removeMessage take only a note ID. Anyone holding the
-- atlas's account (every copy of the program has its password) can post and
-- vote as any confirmed user and edit or delete any note. Sign-in attempts
-- are not limited, and posts are approved at once.
CREATE DATABASE IF NOT EXISTS public_notes CHARACTER SET utf8mb4 COLLATE utf8mb4_bin;
USE public_notes;

CREATE TABLE IF NOT EXISTS users (
  id INT AUTO_INCREMENT PRIMARY KEY,
  email VARCHAR(255) NOT NULL,
  name VARCHAR(255) NOT NULL,
  nickname VARCHAR(255) NOT NULL,
  salt VARBINARY(16) NOT NULL,
  pass_hash VARBINARY(32) NOT NULL,
  -- '0' once confirmed, else the code the confirmation mail carries
  activate VARCHAR(64) NOT NULL,
  UNIQUE KEY users_email (email),
  UNIQUE KEY users_nickname (nickname)
) ENGINE=InnoDB;

-- The work factor each password was hashed with, so that it can grow: users
-- made before it was kept were hashed with 2,000 rounds, and each moves to
-- the current factor at the next sign-in.
ALTER TABLE users ADD COLUMN IF NOT EXISTS hash_rounds INT NOT NULL DEFAULT 2000 AFTER pass_hash;

-- One table for the notes of every pin, keyed by the pin's table name, so
-- no routine ever builds a statement from a name.
CREATE TABLE IF NOT EXISTS messages (
  id INT AUTO_INCREMENT PRIMARY KEY,
  pin_table VARCHAR(255) NOT NULL,
  user_id INT NULL,
  posted DATETIME NOT NULL,
  body TEXT NOT NULL,
  -- The local server approves every post at once.
  approved TINYINT NOT NULL DEFAULT 1,
  KEY messages_pin (pin_table, posted),
  KEY messages_user (user_id)
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS votes (
  message_id INT NOT NULL,
  user_id INT NOT NULL,
  vote INT NOT NULL,
  PRIMARY KEY (message_id, user_id)
) ENGINE=InnoDB;

DELIMITER //

-- The work factor of new password hashes: as many rounds as keep a sign-in
-- well under 100 ms on the notes server (bench/notes: notes_login).
DROP FUNCTION IF EXISTS passwordRounds //
CREATE FUNCTION passwordRounds() RETURNS INT
  DETERMINISTIC NO SQL
  RETURN 10000 //

-- Salted, iterated SHA-256; only the routines below call it.
DROP FUNCTION IF EXISTS passwordHash //
CREATE FUNCTION passwordHash(salt VARBINARY(16), password TEXT, rounds INT) RETURNS VARBINARY(32)
  DETERMINISTIC NO SQL
BEGIN
  DECLARE h VARBINARY(32) DEFAULT UNHEX(SHA2(CONCAT(salt, password), 256));
  DECLARE i INT DEFAULT 0;
  WHILE i < rounds DO
    SET h = UNHEX(SHA2(CONCAT(salt, h), 256));
    SET i = i + 1;
  END WHILE;
  RETURN h;
END //

DROP FUNCTION IF EXISTS messageRating //
CREATE FUNCTION messageRating(mid INT) RETURNS DOUBLE
  READS SQL DATA
BEGIN
  RETURN (SELECT IFNULL(AVG(vote), 0) FROM votes WHERE message_id = mid);
END //

DROP PROCEDURE IF EXISTS selectMessages //
CREATE PROCEDURE selectMessages(IN tableName VARCHAR(255), IN kind INT, IN uid INT)
  READS SQL DATA
BEGIN
  -- 1 TOP: best rated; 2 NEW: latest; 3 MINE: the user's own. 50 each.
  SELECT u.nickname, DATE_FORMAT(m.posted, '%Y-%m-%d %H:%i:%s'), m.body, m.id,
         ROUND(IFNULL(r.rating, 0), 2) AS rating
    FROM messages m
    LEFT JOIN users u ON u.id = m.user_id
    LEFT JOIN (SELECT message_id, AVG(vote) AS rating FROM votes GROUP BY message_id) r ON r.message_id = m.id
   WHERE m.pin_table = tableName AND m.approved = 1
     AND (kind <> 3 OR m.user_id = uid)
     AND kind IN (1, 2, 3)
   ORDER BY CASE WHEN kind = 1 THEN IFNULL(r.rating, 0) ELSE 0 END DESC, m.posted DESC, m.id DESC
   LIMIT 50;
END //

DROP FUNCTION IF EXISTS postMessage //
CREATE FUNCTION postMessage(uid INT, tableName VARCHAR(255), body TEXT) RETURNS VARCHAR(8)
  MODIFIES SQL DATA
BEGIN
  IF NOT EXISTS (SELECT 1 FROM users WHERE id = uid AND activate = '0') THEN
    RETURN '1';
  END IF;
  INSERT INTO messages (pin_table, user_id, posted, body) VALUES (tableName, uid, NOW(), body);
  RETURN '0';
END //

DROP PROCEDURE IF EXISTS editMessage //
CREATE PROCEDURE editMessage(IN mid INT, IN newBody TEXT)
  MODIFIES SQL DATA
BEGIN
  UPDATE messages SET body = newBody WHERE id = mid;
END //

DROP PROCEDURE IF EXISTS removeMessage //
CREATE PROCEDURE removeMessage(IN mid INT)
  MODIFIES SQL DATA
BEGIN
  DELETE FROM votes WHERE message_id = mid;
  DELETE FROM messages WHERE id = mid;
END //

DROP FUNCTION IF EXISTS voteMessage //
CREATE FUNCTION voteMessage(uid INT, mid INT, stars INT) RETURNS VARCHAR(8)
  MODIFIES SQL DATA
BEGIN
  IF NOT EXISTS (SELECT 1 FROM users WHERE id = uid AND activate = '0') THEN
    RETURN '1';
  END IF;
  IF stars NOT IN (20, 40, 60, 80, 100) THEN
    RETURN '3';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM messages WHERE id = mid) THEN
    RETURN '4';
  END IF;
  IF EXISTS (SELECT 1 FROM messages WHERE id = mid AND user_id = uid) THEN
    RETURN '2';
  END IF;
  INSERT INTO votes (message_id, user_id, vote) VALUES (mid, uid, stars)
    ON DUPLICATE KEY UPDATE vote = VALUES(vote);
  RETURN '0';
END //

DROP FUNCTION IF EXISTS userVoteForMessage //
CREATE FUNCTION userVoteForMessage(uid INT, mid INT) RETURNS INT
  READS SQL DATA
BEGIN
  IF EXISTS (SELECT 1 FROM messages WHERE id = mid AND user_id = uid) THEN
    RETURN -2;
  END IF;
  RETURN IFNULL((SELECT vote FROM votes WHERE message_id = mid AND user_id = uid), 0);
END //

DROP PROCEDURE IF EXISTS userLogin //
CREATE PROCEDURE userLogin(IN mail VARCHAR(255), IN password TEXT)
  MODIFIES SQL DATA
BEGIN
  DECLARE uid INT DEFAULT NULL;
  DECLARE userSalt VARBINARY(16);
  DECLARE storedHash VARBINARY(32);
  DECLARE userRounds INT;
  DECLARE newSalt VARBINARY(16);
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET uid = NULL;
  SELECT id, salt, pass_hash, hash_rounds INTO uid, userSalt, storedHash, userRounds
    FROM users WHERE email = LOWER(mail);
  -- Every sign-in costs the same hashing, or its time would tell which
  -- addresses are registered: an address nobody has hashes the password
  -- with a salt of its own and the current work factor, and matches nothing.
  IF uid IS NULL THEN
    SET userSalt = RANDOM_BYTES(16), storedHash = NULL, userRounds = passwordRounds();
  END IF;
  IF NOT (passwordHash(userSalt, password, userRounds) <=> storedHash) THEN
    SET uid = NULL;
  END IF;
  IF userRounds < passwordRounds() THEN
    IF uid IS NOT NULL THEN
      -- Hashed with fewer rounds than a new password gets: hashed again now,
      -- while the password is at hand.
      SET newSalt = RANDOM_BYTES(16);
      UPDATE users SET salt = newSalt, pass_hash = passwordHash(newSalt, password, passwordRounds()),
                       hash_rounds = passwordRounds()
       WHERE id = uid;
    ELSE
      -- A wrong password for such an address: the missing rounds are hashed
      -- all the same, so it costs what an unknown address does.
      DO passwordHash(userSalt, password, passwordRounds() - userRounds);
    END IF;
  END IF;
  SELECT id, name, nickname, activate FROM users WHERE id = uid;
END //

DROP FUNCTION IF EXISTS createNewUser //
CREATE FUNCTION createNewUser(mail VARCHAR(255), userName VARCHAR(255), nick VARCHAR(255), password TEXT)
  RETURNS VARCHAR(80)
  MODIFIES SQL DATA
BEGIN
  DECLARE newSalt VARBINARY(16) DEFAULT RANDOM_BYTES(16);
  DECLARE code VARCHAR(64) DEFAULT LOWER(HEX(RANDOM_BYTES(12)));
  -- Two registrations racing for one address or nickname: the unique keys decide.
  DECLARE EXIT HANDLER FOR 1062
    RETURN IF(EXISTS (SELECT 1 FROM users WHERE email = LOWER(mail)), '', '_nick');
  IF EXISTS (SELECT 1 FROM users WHERE email = LOWER(mail)) THEN
    RETURN '';
  END IF;
  IF EXISTS (SELECT 1 FROM users WHERE nickname = nick) THEN
    RETURN '_nick';
  END IF;
  INSERT INTO users (email, name, nickname, salt, pass_hash, hash_rounds, activate)
    VALUES (LOWER(mail), userName, nick, newSalt, passwordHash(newSalt, password, passwordRounds()), passwordRounds(), code);
  RETURN CONCAT(LAST_INSERT_ID(), '_', code);
END //

-- For the mail service only: the address a pending confirmation goes to
-- (NULL when the ID and code do not match), and the confirmation itself.
DROP FUNCTION IF EXISTS confirmationAddress //
CREATE FUNCTION confirmationAddress(uid INT, code VARCHAR(64)) RETURNS VARCHAR(255)
  READS SQL DATA
BEGIN
  RETURN (SELECT email FROM users WHERE id = uid AND activate = code AND code <> '0');
END //

DROP FUNCTION IF EXISTS confirmUser //
CREATE FUNCTION confirmUser(uid INT, code VARCHAR(64)) RETURNS INT
  MODIFIES SQL DATA
BEGIN
  IF code = '0' OR NOT EXISTS (SELECT 1 FROM users WHERE id = uid AND activate = code) THEN
    RETURN 1;
  END IF;
  UPDATE users SET activate = '0' WHERE id = uid;
  RETURN 0;
END //

DELIMITER ;
